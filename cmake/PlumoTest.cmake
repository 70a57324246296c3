# plumo_add_test(NAME <name> SOURCES <files...> [LIBS <libs...>] LABEL <subsystem>
#                [TIMEOUT <seconds>] [ENV <VAR=value...>] [AUDIO])
#
# Builds one QtTest program and registers it with ctest. Every test runs through
# tests/support/run-test.sh, which gives it a fresh temporary folder as working
# directory, HOME, PUBLIC and the player core's configuration folder, and removes
# it afterwards, so no test reads or writes a real user's files.
# Tests play into the core's null sink, except AUDIO tests: they get a
# PulseAudio of their own (tests/support/with-pulseaudio.sh) and the label
# "audio", and are reported as skipped when it cannot start.
set(PLUMO_TEST_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../tests/support/run-test.sh)
set(PLUMO_AUDIO_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../tests/support/with-pulseaudio.sh)

function(plumo_add_test)
  cmake_parse_arguments(T "AUDIO" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_NAME OR NOT T_SOURCES OR NOT T_LABEL)
    message(FATAL_ERROR "plumo_add_test needs NAME, SOURCES and LABEL")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} plumo_testsupport Qt5::Test)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(PLUMO_TEST_TIMEOUT_FACTOR)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${PLUMO_TEST_TIMEOUT_FACTOR}")
  endif()
  # The time-out only catches a hang: on a machine whose every core is busy a
  # test that takes ten seconds alone can take minutes.
  if(T_TIMEOUT LESS 600)
    set(T_TIMEOUT 600)
  endif()
  set(audio "PLUMO_NULL_AUDIO=1;PLUMO_NULL_AUDIO_CLOCK=samples")
  if(T_AUDIO)
    add_test(NAME ${T_NAME} COMMAND bash ${PLUMO_TEST_RUNNER} /bin/bash ${PLUMO_AUDIO_RUNNER} $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES SKIP_RETURN_CODE 77)
    set(audio "")
    list(APPEND T_LABEL audio)
  else()
    add_test(NAME ${T_NAME} COMMAND bash ${PLUMO_TEST_RUNNER} $<TARGET_FILE:${T_NAME}>)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABEL}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;${audio};QT_LOGGING_RULES=*.debug=false;${T_ENV}")
endfunction()

# plumo_add_benchmark(NAME <name> SOURCES <files...> [LIBS <libs...>])
# Benchmarks report figures; they are built but not run by ctest.
function(plumo_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT PLUMO_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS})
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
