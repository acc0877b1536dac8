# Install rules, the CMake package Cinelark, the pkg-config files and the desktop data.
# Included by CMakeLists.txt after every layer has defined its targets.
#
# Layout under the prefix (GNUInstallDirs):
#   LIBDIR/libcinelark-mci.so.1, LIBDIR/libcinelark-com.so.1   runtime libraries
#   LIBDIR/cinelark/libCinelark.so                               the control, a module
#   DATADIR/cinelark/registry/cinelark.cvideoplayer.entry        its class entry
#   INCLUDEDIR/cinelark/...                                      public headers
#   LIBDIR/cmake/Cinelark/, LIBDIR/pkgconfig/                    for builds against it
#   BINDIR/mcish, cinelark-regsvr, Cinelark_Example              programs
#
# Components, one Debian package each (cmake/CinelarkPackage.cmake): mci, com, tools, dev.

include(CMakePackageConfigHelpers)

# Installing (and packaging) takes what is built and builds nothing more, so that
# scripts/package.sh can build only the installed targets, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CINELARK_CONTROL_DIR ${CMAKE_INSTALL_LIBDIR}/cinelark)
set(CINELARK_REGISTRY_DIR ${CMAKE_INSTALL_DATADIR}/cinelark/registry)
set(CINELARK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Cinelark)

# Programs and libraries are found from where they are installed, never from the build.
set_target_properties(cinelark-mci cinelark-com PROPERTIES
  INSTALL_RPATH "$ORIGIN")

install(TARGETS cinelark-mci EXPORT CinelarkMci
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT mci NAMELINK_COMPONENT dev)
install(TARGETS cinelark-com EXPORT CinelarkCom
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT com NAMELINK_COMPONENT dev)
install(FILES platform/mci/include/cinelark/mci.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cinelark COMPONENT dev)
install(DIRECTORY platform/com/include/cinelark/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cinelark COMPONENT dev FILES_MATCHING PATTERN "*.h")

# The control's public headers: its class interface and member IDs, for hosts.
add_library(cinelark-control INTERFACE)
target_include_directories(cinelark-control INTERFACE
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/control/include>)
target_link_libraries(cinelark-control INTERFACE cinelark-com)
set_target_properties(cinelark-control PROPERTIES EXPORT_NAME control)
install(TARGETS cinelark-control EXPORT CinelarkCom)
install(DIRECTORY control/include/cinelark/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cinelark COMPONENT dev FILES_MATCHING PATTERN "*.h")

foreach(target cinelark-mci cinelark-com)
  target_include_directories(${target} INTERFACE
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()
set_target_properties(cinelark-mci PROPERTIES EXPORT_NAME mci)
set_target_properties(cinelark-com PROPERTIES EXPORT_NAME com)

if(TARGET Cinelark)
  # The module finds the service and the component model one folder up.
  set_target_properties(Cinelark PROPERTIES INSTALL_RPATH "$ORIGIN/..;$ORIGIN")
  install(TARGETS Cinelark LIBRARY DESTINATION ${CINELARK_CONTROL_DIR} COMPONENT com)

  # The installed class entry names the module relative to the entry's own folder, so
  # an installed or unpacked tree works wherever it is. It is made by the control's own
  # DllRegisterServer into a private registry folder, then given the relative path.
  file(RELATIVE_PATH control_from_registry
    ${CMAKE_INSTALL_PREFIX}/${CINELARK_REGISTRY_DIR}
    ${CMAKE_INSTALL_PREFIX}/${CINELARK_CONTROL_DIR}/libCinelark.so)
  set(entry_home ${CMAKE_BINARY_DIR}/install-registry)
  set(entry_file ${entry_home}/cinelark/registry/cinelark.cvideoplayer.entry)
  add_custom_command(OUTPUT ${entry_file}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${entry_home}
    COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${entry_home} ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:cinelark-regsvr> $<TARGET_FILE:Cinelark>
    COMMAND ${CMAKE_COMMAND} -DENTRY=${entry_file} -DLIBRARY=${control_from_registry}
            -P ${CMAKE_SOURCE_DIR}/cmake/RelativeEntry.cmake
    DEPENDS Cinelark cinelark-regsvr ${CMAKE_SOURCE_DIR}/cmake/RelativeEntry.cmake
    COMMENT "Making the installed class entry of the control"
    VERBATIM)
  add_custom_target(cinelark-install-entry ALL DEPENDS ${entry_file})
  install(FILES ${entry_file} DESTINATION ${CINELARK_REGISTRY_DIR} COMPONENT com)
endif()

foreach(program mcish cinelark-regsvr Cinelark_Example)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()

# Man pages, the desktop entry, its icon and the AppStream metainfo.
install(FILES data/mcish.1 data/cinelark-regsvr.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
install(FILES data/org.cinelark.Example.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT tools)
install(FILES data/org.cinelark.Example.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT tools)
install(FILES data/org.cinelark.Example.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT tools)

# The CMake package: Cinelark::mci, Cinelark::com, Cinelark::control.
install(EXPORT CinelarkMci NAMESPACE Cinelark:: DESTINATION ${CINELARK_CMAKE_DIR}
  FILE CinelarkMciTargets.cmake COMPONENT dev)
install(EXPORT CinelarkCom NAMESPACE Cinelark:: DESTINATION ${CINELARK_CMAKE_DIR}
  FILE CinelarkComTargets.cmake COMPONENT dev)
configure_package_config_file(cmake/CinelarkConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/CinelarkConfig.cmake INSTALL_DESTINATION ${CINELARK_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/CinelarkConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/CinelarkConfig.cmake
  ${CMAKE_BINARY_DIR}/package/CinelarkConfigVersion.cmake
  DESTINATION ${CINELARK_CMAKE_DIR} COMPONENT dev)

# pkg-config files; their prefix is found from where they lie, so they move with the tree.
file(RELATIVE_PATH pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
  ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
foreach(pc cinelark-mci cinelark-com)
  configure_file(cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/package/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/${pc}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endforeach()
