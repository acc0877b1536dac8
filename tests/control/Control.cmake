# Tests of libCinelark.so through the component model, on the scripted service.
# Included by CMakeLists.txt when the control library exists.

cinelark_add_test(NAME control_object_test
  SOURCES control_object_test.cpp
  LIBS cinelark-com cinelark-mci-scripted Qt6::Widgets
  ENVIRONMENT LD_LIBRARY_PATH=${CINELARK_SCRIPTED_DIR} QT_QPA_PLATFORM=offscreen)
target_include_directories(control_object_test PRIVATE ${CMAKE_SOURCE_DIR}/control/include)
add_dependencies(control_object_test Cinelark)

cinelark_add_test(NAME control_widget_test
  SOURCES control_widget_test.cpp
  LIBS cinelark-com cinelark-mci-scripted Qt6::Widgets
  ENVIRONMENT LD_LIBRARY_PATH=${CINELARK_SCRIPTED_DIR} QT_QPA_PLATFORM=offscreen)
target_include_directories(control_widget_test PRIVATE ${CMAKE_SOURCE_DIR}/control/include)
add_dependencies(control_widget_test Cinelark)
