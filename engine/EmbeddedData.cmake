# Data the engine library embeds. Each file is checked against its SHA-256 when the build is
# configured (a changed file makes the next build configure again, and fail), and then placed
# into the library's read-only data by an assembler .incbin in a generated source.
set(VANTOREL_JOE_KUO_FILE ${CMAKE_CURRENT_SOURCE_DIR}/metamodel/data/new-joe-kuo-6.21201)
set(VANTOREL_JOE_KUO_SHA256 c2d476d38523d86774e2148338932c3e109092f20481c88dcb111533abb77a5f)

if(NOT EXISTS ${VANTOREL_JOE_KUO_FILE})
  message(FATAL_ERROR "The Sobol direction numbers ${VANTOREL_JOE_KUO_FILE} are missing")
endif()
file(SHA256 ${VANTOREL_JOE_KUO_FILE} _vt_joe_kuo_sha256)
if(NOT _vt_joe_kuo_sha256 STREQUAL VANTOREL_JOE_KUO_SHA256)
  message(FATAL_ERROR "The Sobol direction numbers ${VANTOREL_JOE_KUO_FILE} have SHA-256 "
                      "${_vt_joe_kuo_sha256}, expected ${VANTOREL_JOE_KUO_SHA256}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTOREL_JOE_KUO_FILE})

# The assembler reads the path inside a quoted string: refuse paths it would misread.
if(VANTOREL_JOE_KUO_FILE MATCHES "[\"\\\\\n]")
  message(FATAL_ERROR "The source path ${VANTOREL_JOE_KUO_FILE} cannot be embedded")
endif()
set(VANTOREL_EMBEDDED_RESOURCES_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResources.cpp)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/metamodel/data/EmbeddedResources.cpp.in
               ${VANTOREL_EMBEDDED_RESOURCES_SOURCE} @ONLY)
set_source_files_properties(${VANTOREL_EMBEDDED_RESOURCES_SOURCE} PROPERTIES
  OBJECT_DEPENDS ${VANTOREL_JOE_KUO_FILE})
set(VANTOREL_EMBEDDED_SOURCES ${VANTOREL_EMBEDDED_RESOURCES_SOURCE})

# The licence of the direction numbers asks binary distributions to carry its notice.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/metamodel/data/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME NOTICE-new-joe-kuo-6.21201.md)
