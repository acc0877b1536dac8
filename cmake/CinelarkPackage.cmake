# Debian packages by CPack, one per install component (cmake/CinelarkInstall.cmake):
#   libcinelark-mci1   the media command service, libcinelark-mci.so.1
#   libcinelark-com1   the component model, libcinelark-com.so.1, and the player control
#                      with its class entry (installing it registers the control)
#   cinelark-tools     mcish, cinelark-regsvr, the demo Cinelark_Example, man pages,
#                      desktop entry, icon and metainfo
#   libcinelark-dev    headers, the CMake package, pkg-config files, the .so links
# Dependencies on other packages come from dpkg-shlibdeps; those between these packages
# are stated here. scripts/package.sh builds them from a build folder.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cinelark)
set(CPACK_PACKAGE_VENDOR "Cinelark")
set(CPACK_PACKAGE_CONTACT "Cinelark developers <cinelark@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL mci com tools dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# dpkg-shlibdeps finds this project's own libraries here while it reads the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)

set(CPACK_DEBIAN_MCI_PACKAGE_NAME libcinelark-mci1)
set(CPACK_DEBIAN_MCI_PACKAGE_SECTION libs)
# GStreamer elements the service builds by name at run time (playbin, the X video
# sinks, the common demuxers); libav's decoders for the common codecs. swscale is
# loaded at run time by its soname, which dpkg-shlibdeps cannot see: its package is
# named after the same major version.
string(REGEX MATCH "^[0-9]+" swscale_major "${SWSCALE_VERSION}")
set(CPACK_DEBIAN_MCI_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-x, libswscale${swscale_major}")
set(CPACK_DEBIAN_MCI_PACKAGE_RECOMMENDS "gstreamer1.0-libav, gstreamer1.0-plugins-bad")
set(CPACK_COMPONENT_MCI_DESCRIPTION
  "Cinelark media command service\n Plays media files by text commands (mciSendStringA) on GStreamer.")

set(CPACK_DEBIAN_COM_PACKAGE_NAME libcinelark-com1)
set(CPACK_DEBIAN_COM_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_COM_DEPENDS mci)
set(CPACK_COMPONENT_COM_DESCRIPTION
  "Cinelark component model and player control\n The component model (CreateObject, dispatch, the class registry) and the\n video player control Cinelark.cVideoPlayer, registered system-wide.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME cinelark-tools)
set(CPACK_COMPONENT_TOOLS_DEPENDS mci com)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "Cinelark tools and demo player\n mcish, a command shell over the media command service; cinelark-regsvr,\n which registers component servers; and the demo player Cinelark_Example.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libcinelark-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS mci com)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "Cinelark development files\n Headers, the CMake package Cinelark and the pkg-config files cinelark-mci\n and cinelark-com.")

include(CPack)
