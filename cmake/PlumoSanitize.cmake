# The sanitizer build (PLUMO_SANITIZE=ON): every library, test and program is
# compiled by clang with AddressSanitizer and UndefinedBehaviorSanitizer, and
# the libraries carry libFuzzer's coverage hooks, so the fuzz targets under
# fuzz/ link the very objects the program and the tests use. Qt and the other
# Debian libraries are not instrumented.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "PLUMO_SANITIZE needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

set(PLUMO_SANITIZE_FLAGS
  -fsanitize=address,undefined
  # Undefined behaviour in our code stops the program like any other fault.
  -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
add_compile_options(${PLUMO_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link)
add_link_options(-fsanitize=address,undefined)

# The tests run slower under the sanitizers: their time limits are scaled.
set(PLUMO_TEST_TIMEOUT_FACTOR 3)
