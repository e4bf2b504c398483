# Installation: both shared libraries with their SONAME links, the public header and a CMake
# package configuration, so that a client can find_package(Vantorel).
include(CMakePackageConfigHelpers)

install(TARGETS vantorel vantorelcore EXPORT VantorelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(TARGET vantorel_standalone)
  install(TARGETS vantorel_standalone RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT VantorelTargets NAMESPACE Vantorel::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantorel)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/VantorelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/VantorelConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantorel)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VantorelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VantorelConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/VantorelConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Vantorel)
