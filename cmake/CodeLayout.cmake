# Code layout of the two shared libraries. An evaluation runs a few hundred functions spread
# over both libraries; laid out in the order the compiler emits them they share their cache
# lines and pages with cold code. Here every function of the libraries is compiled into a
# section of its own, and lld lays out the sections of the functions named in
# cmake/hot-functions.order first, in that order (tools/gen_link_order.py writes the file from
# a profile). It moves code only: the compiler emits the same instructions, the linker places
# them at other addresses. A name the file lists that a library does not define is passed over,
# and a function the file does not list follows the listed ones, so the file may lag behind the
# sources.
#
# Without lld (Debian package lld) the libraries are linked as before, unordered; so are the
# sanitizer builds, whose layout nobody measures.
option(VANTOREL_ORDER_FUNCTIONS "Lay out the hot functions of the shared libraries together (needs lld)" ON)
set(VANTOREL_FUNCTION_ORDER_FILE ${CMAKE_CURRENT_LIST_DIR}/hot-functions.order)

set(VANTOREL_ORDERED_LINK OFF)
if(VANTOREL_ORDER_FUNCTIONS AND NOT VANTOREL_SANITIZE)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld;-Wl,--symbol-ordering-file=${VANTOREL_FUNCTION_ORDER_FILE}"
                    VANTOREL_HAVE_LLD_ORDERING)
  if(VANTOREL_HAVE_LLD_ORDERING)
    set(VANTOREL_ORDERED_LINK ON)
    message(STATUS "Shared libraries: hot functions laid out by lld from ${VANTOREL_FUNCTION_ORDER_FILE}")
  else()
    message(STATUS "Shared libraries: lld not found (Debian package lld), linked unordered; "
                   "VANTOREL_ORDER_FUNCTIONS=OFF silences this")
  endif()
endif()

# Compiles TARGET's functions into sections of their own (for the objects of a library).
function(vantorel_function_sections target)
  if(VANTOREL_ORDERED_LINK)
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endif()
endfunction()

# Links the shared library TARGET with lld in the order of the order file.
function(vantorel_order_functions target)
  if(VANTOREL_ORDERED_LINK)
    target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--symbol-ordering-file=${VANTOREL_FUNCTION_ORDER_FILE}
                        -Wl,--no-warn-symbol-ordering)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${VANTOREL_FUNCTION_ORDER_FILE})
  endif()
endfunction()
