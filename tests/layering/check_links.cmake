# cmake -DPROGRAM=... -DREFUSED="regex" -P check_links.cmake
# Fails when the program is linked against a shared library whose name
# matches REFUSED.
execute_process(COMMAND ldd ${PROGRAM} RESULT_VARIABLE result OUTPUT_VARIABLE libraries)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "[^\n\t ]*(${REFUSED})[^\n\t ]*" found "${libraries}")
if(found)
  message(FATAL_ERROR "${PROGRAM} links ${found}")
endif()
message(STATUS "${PROGRAM}: none of ${REFUSED}")
