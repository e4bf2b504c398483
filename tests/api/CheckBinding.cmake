# Checks how the interface library binds the engine: no recorded dependency on the engine
# library, run-time search path $ORIGIN (as RUNPATH), no immediate binding, and exactly the
# sixteen engine symbols undefined, each reached through a lazily bound call slot.
# Arguments: -DREADELF=<readelf> -DNM=<nm> -DLIBRARY=<libvantorel.so> -DENGINE_EXPORTS=<engine map>
#            -DSANITIZED=<the build's sanitizers, empty for none>
cmake_minimum_required(VERSION 3.25)

function(run_tool out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(dynamic ${READELF} -d -W ${LIBRARY})
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
foreach(entry IN LISTS needed)
  if(entry MATCHES "vantorelcore")
    message(FATAL_ERROR "the library records a dependency on the engine: ${entry}")
  endif()
endforeach()
if(NOT dynamic MATCHES "\\(RUNPATH\\)[^\n]*\\[\\$ORIGIN\\]")
  message(FATAL_ERROR "no RUNPATH $ORIGIN:\n${dynamic}")
endif()
if(dynamic MATCHES "\\(RPATH\\)")
  message(FATAL_ERROR "an RPATH entry instead of RUNPATH:\n${dynamic}")
endif()
if(dynamic MATCHES "\\(BIND_NOW\\)" OR dynamic MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW" OR
   dynamic MATCHES "\\(FLAGS_1\\)[^\n]*NOW")
  message(FATAL_ERROR "the library asks for immediate binding:\n${dynamic}")
endif()

# The engine's symbols: its export map without the stand-alone entry.
file(STRINGS ${ENGINE_EXPORTS} map_lines REGEX "^ +[a-z_]+;$")
set(engine "")
foreach(line IN LISTS map_lines)
  string(STRIP "${line}" line)
  string(REPLACE ";" "" line "${line}")
  if(NOT line STREQUAL "run_main")
    list(APPEND engine ${line})
  endif()
endforeach()
list(SORT engine)
list(LENGTH engine engine_count)
if(NOT engine_count EQUAL 16)
  message(FATAL_ERROR "expected sixteen engine symbols in ${ENGINE_EXPORTS}, found ${engine}")
endif()

# Undefined symbols without a version are exactly the engine's. A sanitizer build links the
# C and C++ run-times through the sanitizer's, whose symbols carry no version; there the check
# is that every engine symbol is among the unversioned ones.
run_tool(undefined ${NM} -D --undefined-only ${LIBRARY})
string(REPLACE "\n" ";" undefined_lines "${undefined}")
set(unversioned "")
foreach(line IN LISTS undefined_lines)
  if(line MATCHES "^ *U ([^ @]+)$")
    set(sym "${CMAKE_MATCH_1}")
    if(NOT SANITIZED OR sym IN_LIST engine)
      list(APPEND unversioned ${sym})
    endif()
  endif()
endforeach()
list(SORT unversioned)
if(NOT "${unversioned}" STREQUAL "${engine}")
  message(FATAL_ERROR "undefined unversioned symbols differ from the engine's\n  actual:   ${unversioned}\n"
                      "  expected: ${engine}")
endif()

# Each engine symbol is used only through a call slot the loader binds at first call.
run_tool(relocations ${READELF} -r -W ${LIBRARY})
string(REPLACE "\n" ";" relocation_lines "${relocations}")
foreach(sym IN LISTS engine)
  set(slots 0)
  foreach(line IN LISTS relocation_lines)
    if(line MATCHES " ${sym} \\+ 0$" OR line MATCHES " ${sym}$")
      if(line MATCHES "R_X86_64_JUMP_SLO?T|R_AARCH64_JUMP_SLOT")
        math(EXPR slots "${slots} + 1")
      else()
        message(FATAL_ERROR "${sym} is bound at load: ${line}")
      endif()
    endif()
  endforeach()
  if(NOT slots EQUAL 1)
    message(FATAL_ERROR "${sym} has ${slots} lazily bound call slots, expected one")
  endif()
endforeach()
message(STATUS "the interface library binds the sixteen engine symbols lazily, without depending on the engine")
