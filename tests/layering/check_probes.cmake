# cmake -DBUILD_DIR=... -DMUST_FAIL="a;b" -DMUST_BUILD="c" -P check_probes.cmake
# Builds each probe target; those of MUST_FAIL must not build, those of
# MUST_BUILD must.
foreach(target ${MUST_BUILD})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${target} should build but does not")
  endif()
endforeach()
foreach(target ${MUST_FAIL})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result EQUAL 0)
    message(FATAL_ERROR "${target} builds: its library offers Qt Widgets")
  endif()
  if(NOT "${out}${err}" MATCHES "QWidget")
    message(FATAL_ERROR "${target} fails for another reason:\n${out}${err}")
  endif()
endforeach()
message(STATUS "layering holds")
