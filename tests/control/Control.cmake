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

# No service on the loader's path: each case brings its own (or none).
cinelark_add_test(NAME control_binding_test
  SOURCES control_binding_test.cpp
  LIBS cinelark-com Qt6::Widgets
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
target_include_directories(control_binding_test PRIVATE ${CMAKE_SOURCE_DIR}/control/include)
add_dependencies(control_binding_test Cinelark cinelark-mci-scripted-noentry)

# With the real service (found beside libCinelark.so) under an X server and sound
# server (scripts/test-env.sh).
if(TARGET cinelark-mci)
  cinelark_add_test(NAME control_integration_test
    SOURCES control_integration_test.cpp
    LIBS cinelark-com Qt6::Widgets
    MEDIA
    TIMEOUT 120
    ENVIRONMENT QT_QPA_PLATFORM=xcb)
  target_include_directories(control_integration_test PRIVATE ${CMAKE_SOURCE_DIR}/control/include)
  add_dependencies(control_integration_test Cinelark cinelark-mci)
endif()
