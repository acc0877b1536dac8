# Tests of libCinelark.so through the component model. Included by CMakeLists.txt when
# the control library exists.

# control_test(NAME SOURCE [cinelark_add_test options...]): a hosted-control test.
function(control_test name source)
  cinelark_add_test(NAME ${name} SOURCES ${source} LABELS control ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/control/include)
  add_dependencies(${name} Cinelark)
endfunction()

# On the scripted service, without a display.
foreach(name control_object_test control_widget_test)
  control_test(${name} ${name}.cpp
    LIBS cinelark-com cinelark-mci-scripted Qt6::Widgets
    ENVIRONMENT LD_LIBRARY_PATH=${CINELARK_SCRIPTED_DIR} QT_QPA_PLATFORM=offscreen)
endforeach()

# The same widget tests at 120 DPI, where the design width falls exactly between pixels.
control_test(control_widget_dpi_test control_widget_test.cpp
  LIBS cinelark-com cinelark-mci-scripted Qt6::Widgets
  ENVIRONMENT LD_LIBRARY_PATH=${CINELARK_SCRIPTED_DIR} QT_QPA_PLATFORM=offscreen
              QT_FONT_DPI=120 QT_ENABLE_HIGHDPI_SCALING=0)

# No service on the loader's path: each case brings its own (or none).
control_test(control_binding_test control_binding_test.cpp
  LIBS cinelark-com Qt6::Widgets
  ENVIRONMENT QT_QPA_PLATFORM=offscreen)
add_dependencies(control_binding_test cinelark-mci-scripted-noentry)

# With the real service (found beside libCinelark.so) under an X server and sound
# server (scripts/test-env.sh).
if(TARGET cinelark-mci)
  control_test(control_integration_test control_integration_test.cpp
    LIBS cinelark-com Qt6::Widgets
    MEDIA
    ENVIRONMENT QT_QPA_PLATFORM=xcb)
  add_dependencies(control_integration_test cinelark-mci)
endif()
