# Run by ctest (see lw_add_suite_tests): adds one test per suite of the program LW_EXE, named
# LW_PREFIX<Suite>, that runs the suite's tests in one process. A program that is missing or
# cannot list its tests becomes a failing test, so the run never passes without it.
if(NOT EXISTS "${LW_EXE}")
  add_test("${LW_PREFIX}NICHT_GEBAUT" "${LW_EXE}")
  return()
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${LW_EXE}" --gtest_list_tests
  OUTPUT_VARIABLE liste ERROR_VARIABLE fehler RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  add_test("${LW_PREFIX}AUFLISTUNG_FEHLGESCHLAGEN" "${LW_EXE}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" zeilen "${liste}")
foreach(zeile IN LISTS zeilen)
  # Suite lines start in column 0 ("Suite." or "Prefix/Suite.  # TypeParam ..."); test names
  # are indented.
  if(zeile MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${LW_PREFIX}${suite}" "${LW_EXE}" "--gtest_filter=${suite}.*")
    set_tests_properties("${LW_PREFIX}${suite}" PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endif()
endforeach()
