# Precompiled Qt and standard headers. Parsing them is most of the time of every
# translation unit; each library precompiles them once and its dependants reuse that
# (REUSE_FROM needs the same compile options, so there is one per set of Qt modules).
# ccache caches the precompiled header and the objects that use it when its sloppiness
# allows pch_defines and time_macros (scripts/ccache_env.sh).

set(VORLANE_PCH_CORE
  <algorithm> <chrono> <cmath> <functional> <memory> <optional> <stdexcept> <utility>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QFuture>
  <QFutureWatcher> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject>
  <QPointer> <QProcess> <QPromise> <QRegularExpression> <QSet> <QString> <QStringList>
  <QTimer> <QtDebug>)
set(VORLANE_PCH_WIDGETS
  <QApplication> <QColor> <QFrame> <QHBoxLayout> <QImage> <QLabel> <QLineEdit>
  <QPainter> <QPainterPath> <QPixmap> <QPushButton> <QScrollArea> <QSlider> <QStyle>
  <QVBoxLayout> <QWidget>)
set(VORLANE_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# vorlane_precompile_qt_headers(target [WIDGETS] [TEST])
function(vorlane_precompile_qt_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS;TEST" "" "")
  set(headers ${VORLANE_PCH_CORE})
  if(arg_WIDGETS)
    list(APPEND headers ${VORLANE_PCH_WIDGETS})
  endif()
  if(arg_TEST)
    list(APPEND headers ${VORLANE_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
