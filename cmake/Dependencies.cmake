# Every library the build uses; scripts/install-deps.sh installs the Debian packages behind them.
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Widgets Sql Network SerialPort Bluetooth DBus Multimedia TextToSpeech Charts
  PrintSupport Svg Pdf PdfWidgets)
find_package(pugixml REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
find_package(ZLIB REQUIRED)
# Window places are read from the X server itself (src/core/ui/UFensterOrt.cpp); the test tiers
# with a window manager talk to their X servers through it too.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 REQUIRED)
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
  PATHS /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6 REQUIRED)
add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
  IMPORTED_LOCATION ${QSCINTILLA_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${QSCINTILLA_INCLUDE_DIR})

if(LW_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # Tests drive the windows with mouse and key events (QtTest); they read the PDFs the program
  # prints back through QtPdf, which the program itself uses to show its help.
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  # Rules checked over many generated cases (event orders, timers, sizes), seed printed and
  # failing cases shrunk.
  find_package(rapidcheck REQUIRED)
endif()
if(LW_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The race screens' web element shows pages through QtWebEngine where it is installed; a build
# without it shows a placeholder there. Linked into lw_ui (defined after this file is read) and
# announced to its sources as LW_WEBENGINE.
find_package(Qt6 6.4 QUIET COMPONENTS WebEngineWidgets)
if(TARGET Qt6::WebEngineWidgets)
  cmake_language(DEFER CALL target_link_libraries lw_ui PRIVATE Qt6::WebEngineWidgets)
  cmake_language(DEFER CALL target_compile_definitions lw_ui PRIVATE LW_WEBENGINE)
else()
  message(STATUS "QtWebEngine not found: race-screen web elements show a placeholder")
endif()
