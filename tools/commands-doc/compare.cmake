# cmake -DGENERATOR=TOOL -DEXPECTED=FILE -DACTUAL=FILE -P compare.cmake
execute_process(COMMAND ${GENERATOR} ${ACTUAL} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "docs/commands.md is out of date with the command table: "
    "run cmake --build <build> --target docs-commands and commit the result")
endif()
