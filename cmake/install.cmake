# Installs the headers, the shared library with its soname, a CMake package (ZuRtl::ZuRtl) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS zurtl EXPORT ZuRtlTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/zurtl DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")

set(zurtl_package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/ZuRtl)
install(EXPORT ZuRtlTargets NAMESPACE ZuRtl:: DESTINATION ${zurtl_package_folder})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZuRtlConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ZuRtlConfig.cmake INSTALL_DESTINATION ${zurtl_package_folder})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZuRtlConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZuRtlConfig.cmake ${PROJECT_BINARY_DIR}/ZuRtlConfigVersion.cmake
        DESTINATION ${zurtl_package_folder})

configure_file(${PROJECT_SOURCE_DIR}/cmake/zurtl.pc.in ${PROJECT_BINARY_DIR}/zurtl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zurtl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
