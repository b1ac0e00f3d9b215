# Targets of the project. Sources are found by folder, so a new file needs no edit here:
#   src/scripting/engine/   -> lw_script_engine (the script language; needs only QtCore)
#   src/<subsystem>/ (not ui/) -> lw_engine (no QtWidgets)
#   src/<subsystem>/ui/     -> lw_ui
#   src/app/                -> the program lapwerk and its small tools
#   tests/<subsystem>/      -> test_<subsystem>, CTest names "<subsystem>.Suite.Case"
#   tests/<subsystem>/emulators/ -> lw_emu_<subsystem>, linked into the tests and the tools
#   tests/<subsystem>/tools/<name>.cpp -> <name>, a tool for runs by hand (never installed)
#   bench/<name>.cpp        -> bench_<name>
# lw_tests builds every test program (the sanitizer trees build only that). With
# LW_THREAD_TESTS_ONLY the test programs hold only the files with a suite whose name ends in
# "Threads" (and the helper files beside them, those without tests), and only a program whose
# files need widgets links lw_ui.

set(LW_SUBSYSTEMS core devices screens race datacenter series sound scripting statistics online)

function(lw_glob out)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${ARGN})
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(lw_add_engine)
  lw_glob(script_srcs ${PROJECT_SOURCE_DIR}/src/scripting/engine/*.cpp
                      ${PROJECT_SOURCE_DIR}/src/scripting/engine/*.h)
  add_library(lw_script_engine STATIC ${script_srcs} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(lw_script_engine PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(lw_script_engine PUBLIC Qt6::Core)
  lw_precompile(lw_script_engine STD QTCORE)
  lw_unity_sources(lw_script_engine)

  set(srcs)
  foreach(sub ${LW_SUBSYSTEMS})
    lw_glob(found ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  list(FILTER srcs EXCLUDE REGEX "/src/scripting/engine/")
  add_library(lw_engine STATIC ${srcs} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  # The metafile image reader is a Qt plugin linked statically: its file (which compiles its own
  # moc output) needs QT_STATICPLUGIN before any Qt header, so it stays out of batches and PCH.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/core/UMetafilePlugin.cpp PROPERTIES
    COMPILE_DEFINITIONS QT_STATICPLUGIN SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_include_directories(lw_engine PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The checkout's folder reaches only the file that needs it: on every file, it would make each
  # checkout's compiles differ, and ccache could not reuse one checkout's results in another.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/core/UDatabase2Schema.cpp PROPERTIES
    COMPILE_DEFINITIONS LW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The program's version reaches only the file that needs it, so a new version rebuilds one file.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/core/USystemVersion.cpp PROPERTIES
    COMPILE_DEFINITIONS LW_PROGRAMM_VERSION="${PROJECT_VERSION}")
  # The program's script host and modules (src/scripting) build on the script engine.
  target_link_libraries(lw_engine PUBLIC lw_script_engine
    Qt6::Core Qt6::Gui Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Bluetooth Qt6::DBus
    Qt6::Multimedia Qt6::TextToSpeech Qt6::Svg
    pugixml::pugixml PkgConfig::LIBZIP PkgConfig::QRENCODE PkgConfig::LIBUSB
    ZLIB::ZLIB)
  lw_precompile(lw_engine STD QTCORE QTGUI)
  lw_unity_sources(lw_engine)
endfunction()

# With LW_UNITY_SOURCES the libraries compile their files in batches, as the test programs do
# with LW_UNITY_TESTS: names local to one file must then differ from those of its neighbours.
# Sixteen files a batch: against eight, a cold build of the libraries takes a fifth less (the
# headers and the templates they share are compiled once a batch).
function(lw_unity_sources target)
  if(LW_UNITY_SOURCES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

function(lw_add_ui)
  set(srcs)
  foreach(sub ${LW_SUBSYSTEMS})
    lw_glob(found ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.h)
    list(APPEND srcs ${found})
  endforeach()
  lw_glob(qrc ${PROJECT_SOURCE_DIR}/resources/*.qrc)
  add_library(lw_ui STATIC ${srcs} ${qrc} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(lw_ui PUBLIC lw_engine Qt6::Widgets Qt6::Charts Qt6::PrintSupport
                                     Qt6::Pdf Qt6::PdfWidgets QScintilla::QScintilla
                              PRIVATE PkgConfig::XCB)
  lw_precompile(lw_ui STD QTCORE QTGUI WIDGETS)
  lw_unity_sources(lw_ui)
  if(LW_THREAD_TESTS_ONLY)
    set_target_properties(lw_ui PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

function(lw_add_program)
  add_executable(lapwerk ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(lapwerk PRIVATE lw_ui)
  # Small command-line tools beside the program: src/app/tools/<name>.cpp -> <name>
  lw_glob(tools ${PROJECT_SOURCE_DIR}/src/app/tools/*.cpp)
  set(programs lapwerk)
  foreach(tool ${tools})
    get_filename_component(name ${tool} NAME_WE)
    add_executable(${name} ${tool})
    target_link_libraries(${name} PRIVATE lw_engine)
    list(APPEND programs ${name})
  endforeach()
  if(LW_THREAD_TESTS_ONLY)
    set_target_properties(${programs} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# The files of <files> that a thread-tests-only program needs: headers, files with a suite
# whose name ends in "Threads", and helper files (no tests in them). The files are read, so
# the tree configures again when one of them changes.
function(lw_thread_test_files out)
  set(keep)
  set(suites OFF)
  foreach(f ${ARGN})
    if(NOT f MATCHES "\\.cpp$")
      list(APPEND keep ${f})
      continue()
    endif()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
    file(STRINGS ${f} tests REGEX "TEST(_F|_P)?[ ]*\\(")
    if(NOT tests)
      list(APPEND keep ${f})
    elseif(tests MATCHES "TEST(_F|_P)?[ ]*\\([ ]*[A-Za-z0-9_]*Threads[ ]*,")
      list(APPEND keep ${f})
      set(suites ON)
    endif()
  endforeach()
  if(NOT suites)
    set(keep)
  endif()
  set(${out} ${keep} PARENT_SCOPE)
endfunction()

# <out> is ON when one of <files>, or a test header they include, includes a header of a ui/
# folder or of QtWidgets. Headers outside tests/ are not followed: outside ui/ they include
# no widgets.
function(lw_needs_widgets out)
  get_target_property(widgets_dir Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER widgets_dir INCLUDE REGEX "/QtWidgets$")
  set(todo ${ARGN})
  set(seen)
  while(todo)
    list(POP_FRONT todo f)
    if(f IN_LIST seen OR NOT EXISTS ${f})
      continue()
    endif()
    list(APPEND seen ${f})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${f})
    file(STRINGS ${f} includes REGEX "^[ ]*#[ ]*include[ ]*[<\"]")
    get_filename_component(here ${f} DIRECTORY)
    foreach(line ${includes})
      if(line MATCHES "<([A-Za-z0-9_/]+)>")
        if(EXISTS ${widgets_dir}/${CMAKE_MATCH_1} OR CMAKE_MATCH_1 MATCHES "^QtWidgets/")
          set(${out} ON PARENT_SCOPE)
          return()
        endif()
      elseif(line MATCHES "\"([^\"]+)\"")
        set(name ${CMAKE_MATCH_1})
        if(name MATCHES "(^|/)ui/")
          set(${out} ON PARENT_SCOPE)
          return()
        endif()
        foreach(dir ${here} ${PROJECT_SOURCE_DIR}/tests)
          if(EXISTS ${dir}/${name})
            list(APPEND todo ${dir}/${name})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# tests/common -> <name>: the shared test helpers and main(); with widgets a QApplication,
# without them a QGuiApplication and no link to lw_ui.
function(lw_add_test_common name with_widgets)
  lw_glob(common ${PROJECT_SOURCE_DIR}/tests/common/*.cpp ${PROJECT_SOURCE_DIR}/tests/common/*.h)
  add_library(${name} STATIC ${common})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PUBLIC LW_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                            LW_SHIPPED_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
                                            LW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC GTest::gtest GTest::gmock rapidcheck rapidcheck_gtest PRIVATE PkgConfig::XCB)
  if(with_widgets)
    target_link_libraries(${name} PUBLIC lw_ui Qt6::Pdf Qt6::Test)
  else()
    target_link_libraries(${name} PUBLIC lw_engine)
    target_compile_definitions(${name} PRIVATE LW_TEST_WITHOUT_WIDGETS)
  endif()
  lw_precompile(${name} STD QTCORE QTGUI TEST)
  lw_test_compile_options(${name})
endfunction()

# Test code is compiled for compile time, not speed: -O1 (LW_TEST_OPT_LEVEL; the code under test
# keeps the build type's level) and, with LW_UNITY_TESTS, batches of files in one compiler run,
# since most of a test file's cost is the headers it shares with its neighbours. File-local
# names in test files must therefore differ within a test program; shared helpers live in
# tests/common/. The AddressSanitizer tree compiles the test code at -O0: there Clang spends
# nine tenths of a test batch optimising and generating the instrumented code of the long test
# bodies, and at -O0 a batch takes about a quarter of that time, every access still checked.
function(lw_test_compile_options target)
  target_compile_options(${target} PRIVATE ${LW_TEST_OPT_LEVEL})
  # UBSan checks the program's code; in the test code it cost a third of the sanitizer tree's
  # compile time.
  if(LW_SANITIZE MATCHES "undefined")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  if(LW_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${LW_TEST_BATCH})
    # In a batch, a fixture from an anonymous namespace of an included file looks to GCC like
    # one from a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# One CTest entry per test suite ("<subsystem>.<Suite>"): a process per suite instead of per
# test saves the program's start-up hundreds of times. The suites are read from the program
# when ctest starts (tests/../cmake/LwSuiteTests.cmake), so a new suite needs no configure.
function(lw_add_suite_tests target prefix)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  file(GENERATE OUTPUT ${script} CONTENT
"set(LW_EXE \"$<TARGET_FILE:${target}>\")
set(LW_PREFIX \"${prefix}\")
set(LW_JE_TEST \"${LW_SUITES_PER_TEST}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/LwSuiteTests.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# A fuzz target's source compiled into a test program under its own entry-point name (its
# LLVMFuzzerTestOneInput renamed to `entry`), for the test program's short seeded run; the fuzz
# folders' CMake files build the same sources as libFuzzer programs on request.
function(lw_fuzz_target_in_test test_target source entry link)
  get_filename_component(name ${source} NAME_WE)
  add_library(lw_fuzz_${name} OBJECT ${source})
  target_compile_definitions(lw_fuzz_${name} PRIVATE LLVMFuzzerTestOneInput=${entry})
  target_link_libraries(lw_fuzz_${name} PRIVATE ${link})
  target_link_libraries(${test_target} PRIVATE lw_fuzz_${name})
endfunction()

function(lw_add_tests)
  lw_add_test_common(lw_test_common ON)
  if(LW_THREAD_TESTS_ONLY)
    set_target_properties(lw_test_common PROPERTIES EXCLUDE_FROM_ALL ON)
    lw_add_test_common(lw_test_common_nw OFF)
  endif()
  add_custom_target(lw_tests)
  foreach(sub ${LW_SUBSYSTEMS})
    lw_glob(found ${PROJECT_SOURCE_DIR}/tests/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${sub}/*.h)
    list(FILTER found EXCLUDE REGEX "/fuzz/|/tools/|/emulators/")
    if(LW_THREAD_TESTS_ONLY)
      lw_thread_test_files(found ${found})
    endif()
    # Device emulators that tests and hand-run tools share: tests/<sub>/emulators/ -> lw_emu_<sub>
    lw_glob(emus ${PROJECT_SOURCE_DIR}/tests/${sub}/emulators/*.cpp
                 ${PROJECT_SOURCE_DIR}/tests/${sub}/emulators/*.h)
    if(emus)
      add_library(lw_emu_${sub} STATIC ${emus})
      target_link_libraries(lw_emu_${sub} PUBLIC lw_engine)
      target_include_directories(lw_emu_${sub} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
      lw_precompile_like(lw_emu_${sub} lw_engine)
    endif()
    # Tools for runs by hand, built with the tests and never installed:
    # tests/<sub>/tools/<name>.cpp -> <name>
    lw_glob(tools ${PROJECT_SOURCE_DIR}/tests/${sub}/tools/*.cpp)
    if(LW_THREAD_TESTS_ONLY)
      set(tools)
    endif()
    foreach(tool ${tools})
      get_filename_component(name ${tool} NAME_WE)
      add_executable(${name} ${tool})
      target_link_libraries(${name} PRIVATE lw_engine)
      if(emus)
        target_link_libraries(${name} PRIVATE lw_emu_${sub})
      endif()
    endforeach()
    if(found)
      set(common lw_test_common)
      if(LW_THREAD_TESTS_ONLY)
        lw_needs_widgets(widgets ${found})
        if(NOT widgets)
          set(common lw_test_common_nw)
        endif()
      endif()
      add_executable(test_${sub} ${found})
      target_link_libraries(test_${sub} PRIVATE ${common})
      lw_precompile_like(test_${sub} ${common})
      lw_test_compile_options(test_${sub})
      add_dependencies(lw_tests test_${sub})
      if(emus)
        target_link_libraries(test_${sub} PRIVATE lw_emu_${sub})
      endif()
      # The race window's end-to-end tests drive the devices' Control Unit emulator.
      if(sub STREQUAL "race" AND TARGET lw_emu_devices)
        target_link_libraries(test_${sub} PRIVATE lw_emu_devices)
      endif()
      if(sub STREQUAL "scripting")
        target_link_libraries(test_${sub} PRIVATE lw_script_engine)
      endif()
      lw_add_suite_tests(test_${sub} "${sub}.")
    endif()
    # Fuzz targets and their drivers keep their own CMake file.
    if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${sub}/fuzz/CMakeLists.txt AND NOT LW_THREAD_TESTS_ONLY)
      add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${sub}/fuzz ${CMAKE_BINARY_DIR}/fuzz_${sub})
    endif()
  endforeach()
endfunction()

function(lw_add_benchmarks)
  lw_glob(benches ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(b ${benches})
    get_filename_component(name ${b} NAME_WE)
    add_executable(bench_${name} ${b})
    # The benchmarks declare no Qt objects: no moc step per benchmark.
    set_target_properties(bench_${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(bench_${name} PRIVATE lw_ui lw_script_engine benchmark::benchmark)
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # The Control Unit poll benchmark runs against the tests' device emulators.
    if(name STREQUAL "cu_poll" AND TARGET lw_emu_devices)
      target_link_libraries(bench_${name} PRIVATE lw_emu_devices)
    elseif(name STREQUAL "cu_poll")
      lw_glob(emus ${PROJECT_SOURCE_DIR}/tests/devices/emulators/*.cpp)
      target_sources(bench_${name} PRIVATE ${emus})
    endif()
    # The statistics queries and pages run on a private MariaDB server as well, started as the
    # tests do.
    if(name STREQUAL "statistics_queries" OR name STREQUAL "statistics_pages")
      target_sources(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/MariaDbServer.cpp)
    endif()
  endforeach()
endfunction()
