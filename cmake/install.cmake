# Installs the public headers, the shared library with its soname and the desktop module beside it, a CMake
# package (ZuRtl::ZuRtl) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The public headers are those that <zurtl/zurtl.h> reaches; the platform layer and every internal/ folder stay
# private unless a public header needs them.
function(zurtl_public_headers result)
    set(pending zurtl/zurtl.h)
    set(found "")
    while(pending)
        list(POP_FRONT pending header)
        if(header IN_LIST found)
            continue()
        endif()
        list(APPEND found ${header})
        file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<zurtl/[^>]+>")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE ".*<(zurtl/[^>]+)>.*" "\\1" included "${line}")
            list(APPEND pending ${included})
        endforeach()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

zurtl_public_headers(zurtl_headers)
# A changed include can change the set, so the project is configured again when a public header changes.
list(TRANSFORM zurtl_headers PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE zurtl_header_paths)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zurtl_header_paths})
foreach(header IN LISTS zurtl_headers)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder})
endforeach()

install(TARGETS zurtl EXPORT ZuRtlTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS zurtl_desktop LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(zurtl_package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/ZuRtl)
install(EXPORT ZuRtlTargets NAMESPACE ZuRtl:: DESTINATION ${zurtl_package_folder})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZuRtlConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/ZuRtlConfig.cmake INSTALL_DESTINATION ${zurtl_package_folder})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZuRtlConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZuRtlConfig.cmake ${PROJECT_BINARY_DIR}/ZuRtlConfigVersion.cmake
        DESTINATION ${zurtl_package_folder})

# The pkg-config file finds the prefix from where it lies, however deep the library folder is, so that an installed
# copy may be moved.
set(zurtl_pkgconfig_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH zurtl_pkgconfig_to_prefix /prefix/${zurtl_pkgconfig_folder} /prefix)
string(REGEX REPLACE "/$" "" zurtl_pkgconfig_to_prefix "${zurtl_pkgconfig_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/zurtl.pc.in ${PROJECT_BINARY_DIR}/zurtl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zurtl.pc DESTINATION ${zurtl_pkgconfig_folder})
