# libCinelark.so: the component server holding cVideoPlayer, a module loaded by the
# component model (no soname: nothing links it). Included by CMakeLists.txt
# once the component model's target exists.
add_library(Cinelark MODULE
  src/c_video_player.cpp
  src/c_video_player_slots.cpp
  src/server.cpp
  src/toolbox_picture.cpp
  src/video_player_table.cpp
  src/video_player_widget.cpp)
cinelark_library_settings(Cinelark)
target_include_directories(Cinelark PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(Cinelark PRIVATE cinelark_control_core cinelark-com Qt6::Widgets)
# The library holds Qt classes and static objects that outlive any unload request.
target_link_options(Cinelark PRIVATE -Wl,-z,nodelete)
# Only $ORIGIN in the run path: the service is found beside the library or through the
# loader's own search order, never through a build folder.
set_target_properties(Cinelark PROPERTIES BUILD_RPATH_USE_ORIGIN ON)
