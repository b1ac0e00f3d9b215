# Precompiled headers: the Qt and standard headers that most files include, parsed once per
# library instead of once per file. The sources do not know about them: every file still
# includes what it uses, and LW_PCH=OFF builds without them (a build without is the check that
# no file leans on a header it does not include itself).
#
# Only headers of modules the target links go in (lw_engine's list has no widgets, the script
# engine's only QtCore), so a precompiled header never makes a forbidden include compile.
option(LW_PCH "Precompile the Qt and standard headers" ON)

set(LW_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <map> <memory> <mutex>
  <optional> <string> <utility> <vector>)
set(LW_PCH_QTCORE
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QString>
  <QStringList> <QVariant>)
set(LW_PCH_QTGUI <QColor> <QFont> <QImage> <QPainter>)
set(LW_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)
set(LW_PCH_WIDGETS
  <QApplication> <QBoxLayout> <QCheckBox> <QDialog> <QLabel> <QPushButton> <QWidget>)

# lw_precompile(<target> <list of header lists>): e.g. lw_precompile(lw_ui STD QTCORE WIDGETS)
function(lw_precompile target)
  if(NOT LW_PCH)
    return()
  endif()
  set(headers)
  foreach(part ${ARGN})
    list(APPEND headers ${LW_PCH_${part}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Targets with the same compile flags share one precompiled header.
function(lw_precompile_like target model)
  if(LW_PCH)
    target_precompile_headers(${target} REUSE_FROM ${model})
  endif()
endfunction()
