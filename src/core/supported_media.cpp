#include "core/supported_media.h"

#include <algorithm>

const QStringList &SupportedMedia::extensions()
{
    static const QStringList list = {QStringLiteral("mp4"), QStringLiteral("mov"),  QStringLiteral("mkv"),
                                     QStringLiteral("avi"), QStringLiteral("webm"), QStringLiteral("mp3"),
                                     QStringLiteral("wav"), QStringLiteral("aac"),  QStringLiteral("m4a"),
                                     QStringLiteral("flac")};
    return list;
}

QString SupportedMedia::extensionList()
{
    return extensions().join(QStringLiteral(", "));
}

QString SupportedMedia::dropZoneHint()
{
    return QStringLiteral("Supports ") + extensionList();
}

QString SupportedMedia::dialogNameFilter()
{
    QStringList patterns;
    for (const QString &ext : extensions())
        patterns.append(QStringLiteral("*.") + ext);
    return QStringLiteral("Media files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString SupportedMedia::extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? path : path.mid(dot + 1)).toLower();
}

bool SupportedMedia::isSupported(const QString &path)
{
    return extensions().contains(extensionOf(path));
}

QString SupportedMedia::fileNameOf(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

SupportedMedia::Intake SupportedMedia::sort(const QStringList &paths)
{
    Intake intake;
    for (const QString &path : paths) {
        if (isSupported(path))
            intake.accepted.append(path);
        else
            intake.rejectedNames.append(fileNameOf(path));
    }
    return intake;
}

std::optional<QString> SupportedMedia::rejectionMessage(const QStringList &rejectedNames)
{
    if (rejectedNames.isEmpty()) return std::nullopt;
    return QStringLiteral("Skipped unsupported file(s): ") + rejectedNames.join(QStringLiteral(", ")) +
           QStringLiteral(". Supported: ") + extensionList() + QLatin1Char('.');
}
