# Precompiled headers for the heavy library headers nearly every file includes (Qt's containers
# and widgets, the standard library, GoogleTest). Parsing them once per target instead of once
# per file takes several minutes off a cold build on a two-core machine when every file is its
# own translation unit. With unity builds (the default) a target has only a few translation
# units, and making the precompiled header costs more than it saves, so they are off unless
# unity builds are.
#
# The sets only hold third-party headers, never the project's own, so a change to a project
# header rebuilds what it did before and nothing more. Every file still includes what it uses:
# the AddressSanitizer build (scripts/sanitized-tests address), which compiles every source and
# the unit, e2e and gui suites, switches QUARRANT_PCH and QUARRANT_UNITY off, so a missing
# include fails CI there instead of being hidden.

if(QUARRANT_UNITY)
  set(QUARRANT_PCH_DEFAULT OFF)
else()
  set(QUARRANT_PCH_DEFAULT ON)
endif()
option(QUARRANT_PCH "Precompile the common Qt, standard library and GoogleTest headers" ${QUARRANT_PCH_DEFAULT})

set(QUARRANT_PCH_CORE
  <algorithm> <array> <cstdint> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString> <QStringList>)
set(QUARRANT_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QFormLayout>
  <QHBoxLayout> <QLabel> <QLineEdit> <QMenu> <QMessageBox> <QPainter> <QPushButton>
  <QVBoxLayout> <QWidget>)
set(QUARRANT_PCH_TESTS
  <gtest/gtest.h> <QJsonArray> <QJsonDocument> <QJsonObject> <QProcess> <QTemporaryDir>)

# quarrant_precompile(target kind): kind is core (core, CLI, simulator), gui (the desktop
# library), test (a GoogleTest suite) or guitest (a GoogleTest suite of widgets).
function(quarrant_precompile target kind)
  if(NOT QUARRANT_PCH)
    return()
  endif()
  set(headers ${QUARRANT_PCH_CORE})
  if(kind STREQUAL "gui" OR kind STREQUAL "guitest")
    list(APPEND headers ${QUARRANT_PCH_WIDGETS})
  endif()
  if(kind STREQUAL "test" OR kind STREQUAL "guitest")
    list(APPEND headers ${QUARRANT_PCH_TESTS})
  endif()
  if(kind STREQUAL "guitest")
    list(APPEND headers <QTest>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
