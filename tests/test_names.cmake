# Fails when a test binary lists a case by the raw bytes of its parameter (a parameterised
# suite with no name generator, or a parameter type with no PrintTo): such names change at
# every build. cmake -DBINARIES="a;b" -P test_names.cmake
foreach(bin IN LISTS BINARIES)
  execute_process(COMMAND ${bin} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${bin} --gtest_list_tests failed (${status})")
  endif()
  string(REGEX MATCHALL "[^\n]*[0-9]+-byte object <[^\n]*" raw "${listing}")
  if(raw)
    list(JOIN raw "\n" lines)
    message(FATAL_ERROR "${bin} names cases by raw bytes; give their parameter a name and a PrintTo:\n${lines}")
  endif()
endforeach()
