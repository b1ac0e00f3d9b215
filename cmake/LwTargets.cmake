# Targets of the project. Sources are found by folder, so a new file needs no edit here:
#   src/scripting/engine/   -> lw_script_engine (the script language; needs only QtCore)
#   src/<subsystem>/ (not ui/) -> lw_engine (no QtWidgets)
#   src/<subsystem>/ui/     -> lw_ui
#   src/app/                -> the program lapwerk and its small tools
#   tests/<subsystem>/      -> test_<subsystem>, CTest names "<subsystem>.Suite.Case"
#   tests/<subsystem>/emulators/ -> lw_emu_<subsystem>, linked into the tests and the tools
#   tests/<subsystem>/tools/<name>.cpp -> <name>, a tool for runs by hand (never installed)
#   bench/<name>.cpp        -> bench_<name>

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

  set(srcs)
  foreach(sub ${LW_SUBSYSTEMS})
    lw_glob(found ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/*.h)
    list(APPEND srcs ${found})
  endforeach()
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  list(FILTER srcs EXCLUDE REGEX "/src/scripting/engine/")
  add_library(lw_engine STATIC ${srcs} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(lw_engine PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(lw_engine PUBLIC LW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The program's version reaches only the file that needs it, so a new version rebuilds one file.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/src/core/USystemVersion.cpp PROPERTIES
    COMPILE_DEFINITIONS LW_PROGRAMM_VERSION="${PROJECT_VERSION}")
  # lw_script_engine is linked where it is used (test_scripting, benches), so a half-built
  # script engine does not hold up the other subsystems' test programs.
  target_link_libraries(lw_engine PUBLIC
    Qt6::Core Qt6::Gui Qt6::Sql Qt6::Network Qt6::SerialPort Qt6::Bluetooth
    Qt6::Multimedia Qt6::TextToSpeech Qt6::Svg
    pugixml::pugixml PkgConfig::LIBZIP PkgConfig::QRENCODE PkgConfig::LIBUSB ZLIB::ZLIB)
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
                                     QScintilla::QScintilla)
endfunction()

function(lw_add_program)
  add_executable(lapwerk ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(lapwerk PRIVATE lw_ui)
  # Small command-line tools beside the program: src/app/tools/<name>.cpp -> <name>
  lw_glob(tools ${PROJECT_SOURCE_DIR}/src/app/tools/*.cpp)
  foreach(tool ${tools})
    get_filename_component(name ${tool} NAME_WE)
    add_executable(${name} ${tool})
    target_link_libraries(${name} PRIVATE lw_engine)
  endforeach()
endfunction()

function(lw_add_tests)
  include(GoogleTest)
  lw_glob(common ${PROJECT_SOURCE_DIR}/tests/common/*.cpp ${PROJECT_SOURCE_DIR}/tests/common/*.h)
  add_library(lw_test_common STATIC ${common})
  target_include_directories(lw_test_common PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(lw_test_common PUBLIC LW_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                                                   LW_SHIPPED_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(lw_test_common PUBLIC lw_ui GTest::gtest GTest::gmock)
  foreach(sub ${LW_SUBSYSTEMS})
    lw_glob(found ${PROJECT_SOURCE_DIR}/tests/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${sub}/*.h)
    list(FILTER found EXCLUDE REGEX "/fuzz/|/tools/|/emulators/")
    # Device emulators that tests and hand-run tools share: tests/<sub>/emulators/ -> lw_emu_<sub>
    lw_glob(emus ${PROJECT_SOURCE_DIR}/tests/${sub}/emulators/*.cpp
                 ${PROJECT_SOURCE_DIR}/tests/${sub}/emulators/*.h)
    if(emus)
      add_library(lw_emu_${sub} STATIC ${emus})
      target_link_libraries(lw_emu_${sub} PUBLIC lw_engine)
      target_include_directories(lw_emu_${sub} PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    endif()
    # Tools for runs by hand, built with the tests and never installed:
    # tests/<sub>/tools/<name>.cpp -> <name>
    lw_glob(tools ${PROJECT_SOURCE_DIR}/tests/${sub}/tools/*.cpp)
    foreach(tool ${tools})
      get_filename_component(name ${tool} NAME_WE)
      add_executable(${name} ${tool})
      target_link_libraries(${name} PRIVATE lw_engine)
      if(emus)
        target_link_libraries(${name} PRIVATE lw_emu_${sub})
      endif()
    endforeach()
    if(found)
      add_executable(test_${sub} ${found})
      target_link_libraries(test_${sub} PRIVATE lw_test_common)
      if(emus)
        target_link_libraries(test_${sub} PRIVATE lw_emu_${sub})
      endif()
      if(sub STREQUAL "scripting")
        target_link_libraries(test_${sub} PRIVATE lw_script_engine)
      endif()
      gtest_discover_tests(test_${sub}
        TEST_PREFIX "${sub}."
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    endif()
    # Fuzz targets and their drivers keep their own CMake file.
    if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${sub}/fuzz/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/tests/${sub}/fuzz ${CMAKE_BINARY_DIR}/fuzz_${sub})
    endif()
  endforeach()
endfunction()

function(lw_add_benchmarks)
  lw_glob(benches ${PROJECT_SOURCE_DIR}/bench/*.cpp)
  foreach(b ${benches})
    get_filename_component(name ${b} NAME_WE)
    add_executable(bench_${name} ${b})
    target_link_libraries(bench_${name} PRIVATE lw_ui lw_script_engine benchmark::benchmark)
    target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  endforeach()
endfunction()
