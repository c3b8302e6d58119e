#include "core/platform/ffmpeg_binary_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FFmpegBinaryLocator::ffmpegPath() const
{
    return resolve(QStringLiteral("ffmpeg"));
}

QString FFmpegBinaryLocator::ffprobePath() const
{
    return resolve(QStringLiteral("ffprobe"));
}

QString FFmpegBinaryLocator::resolve(const QString &baseName)
{
#ifdef Q_OS_WIN
    const QString fileName = baseName + QStringLiteral(".exe");
#else
    const QString fileName = baseName;
#endif
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
#ifdef Q_OS_WIN
    // A missing file shows only when a start fails.
    return QDir::toNativeSeparators(beside);
#else
    // Linux packages install the tools system-wide; a copy beside the application still wins.
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable()) return beside;
    const QString onPath = QStandardPaths::findExecutable(baseName);
    return onPath.isEmpty() ? beside : onPath;
#endif
}
