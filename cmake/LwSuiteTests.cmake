# Run by ctest (see lw_add_suite_tests): adds one test per suite of the program LW_EXE, named
# LW_PREFIX<Suite>, that runs the suite's tests in one process (or LW_JE_TEST suites together).
# A program that is missing or cannot list its tests becomes a failing test, so the run never
# passes without it.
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
set(suites)
foreach(zeile IN LISTS zeilen)
  # Suite lines start in column 0 ("Suite." or "Prefix/Suite.  # TypeParam ..."); test names
  # are indented.
  if(zeile MATCHES "^([A-Za-z0-9_/]+)\\.")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
# LW_JE_TEST suites share one process (the CI trees: a process's start-up and, under the
# sanitizers, its exit cost more than most suites); the test is named after its first suite,
# "+N" counting the others.
if(NOT LW_JE_TEST OR LW_JE_TEST LESS 1)
  set(LW_JE_TEST 1)
endif()
# Suites whose name ends in "Openbox" need a real window manager: they run in processes of their
# own on a private Xvfb with openbox (tests/common/XvfbOpenbox.h), never together with offscreen
# suites, since a process chooses its platform before its first window. Suites whose name ends
# in "ZweiMonitore" run the same way on a private Xorg split into two monitors.
# CTest starts the tests of the highest COST first, until a run in the tree has left times of
# its own: a group holding one of these long suites starts early, so it is not left running
# alone at the end of a pass while the other cores wait. Seconds of each suite under
# AddressSanitizer on two cores; only the order they give matters, a suite missing here
# costs nothing.
set(lange_suites
  FensterPlatzZweiMonitore=220 FensterPlatzOpenbox=200 CuUhrZufallThreads=100
  CuLogUndUhrThreads=90 ZipVieleEintraege=60 ZipImportFortschritt=60 EndToEndTrainingWechsel=60
  CarreraCuTest=50 HauptfensterRennenOpenbox=40 MainWindow=30 HauptfensterRennen=25
  Faelle/EndToEndModusAusfall=120 Faelle/EndToEndSerienRennen=100
  Faelle/EndToEndStatistikDigital=60 Faelle/EndToEndStartCenterRennen=50 CuComPort=90
  Faelle/EndToEndStatistikSerie=70 Faelle/EndToEndBoxStoerungZufall=60
  EndToEndAddOn=70 CuBtleTrennenThreads=60 StartCenter/EndToEndDigitalZufall=80
  Serie/EndToEndDigitalZufall=90)
set(openbox_suites ${suites})
list(FILTER openbox_suites INCLUDE REGEX "Openbox$")
set(zweimonitore_suites ${suites})
list(FILTER zweimonitore_suites INCLUDE REGEX "ZweiMonitore$")
list(FILTER suites EXCLUDE REGEX "(Openbox|ZweiMonitore)$")
foreach(art IN ITEMS offscreen openbox zweimonitore)
  if(NOT art STREQUAL "offscreen")
    set(suites ${${art}_suites})
  endif()
  list(LENGTH suites anzahl)
  set(i 0)
  while(i LESS anzahl)
    list(SUBLIST suites ${i} ${LW_JE_TEST} gruppe)
    list(LENGTH gruppe n)
    list(GET gruppe 0 name)
    if(n GREATER 1)
      math(EXPR weitere "${n} - 1")
      string(APPEND name "+${weitere}")
    endif()
    set(kosten 0)
    foreach(suite IN LISTS gruppe)
      foreach(eintrag IN LISTS lange_suites)
        if(eintrag MATCHES "^${suite}=([0-9]+)$")
          math(EXPR kosten "${kosten} + ${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endforeach()
    list(TRANSFORM gruppe APPEND ".*")
    string(JOIN ":" filter ${gruppe})
    add_test("${LW_PREFIX}${name}" "${LW_EXE}" "--gtest_filter=${filter}")
    if(NOT art STREQUAL "offscreen")
      set(umgebung "QT_QPA_PLATFORM=xcb" "LW_FENSTERMANAGER=${art}")
    else()
      set(umgebung "QT_QPA_PLATFORM=offscreen")
    endif()
    # Chromium inside QtWebEngine frees some of its objects through a base type of another size;
    # AddressSanitizer stops at such a sized delete. The processes that run a real web view
    # (the web element's suite) leave that one check out; every other process keeps it.
    if(filter MATCHES "(^|:)WebElement\\.")
      list(APPEND umgebung "ASAN_OPTIONS=new_delete_type_mismatch=0")
    endif()
    set_tests_properties("${LW_PREFIX}${name}" PROPERTIES
      ENVIRONMENT "${umgebung}" TIMEOUT 600 LABELS "${art}" COST ${kosten})
    math(EXPR i "${i} + ${LW_JE_TEST}")
  endwhile()
endforeach()
