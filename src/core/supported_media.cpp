/*
 * Decides which files are taken in and builds the texts that name them. Paths are first sorted by
 * extension, without opening a file; holdsOwnMedia() is a separate check on the format name a
 * probe reports. The hint, dialog filter and rejection text are all built from extensions(), so a
 * change to that list reaches them together.
 */
#include "core/supported_media.h"

#include "core/paths.h"

const QStringList &SupportedMedia::extensions()
{
    static const QStringList list = {QStringLiteral("mp4"), QStringLiteral("mov"),  QStringLiteral("mkv"),
                                     QStringLiteral("avi"), QStringLiteral("webm"), QStringLiteral("mp3"),
                                     QStringLiteral("wav"), QStringLiteral("aac"),  QStringLiteral("m4a"),
                                     QStringLiteral("flac")};
    return list;
}

bool SupportedMedia::holdsOwnMedia(const QString &formatName)
{
    // The one list of demuxers whose files are cut; each entry is the probe's whole format name.
    static const QStringList accepted = {
        QStringLiteral("mov,mp4,m4a,3gp,3g2,mj2"), QStringLiteral("matroska,webm"), QStringLiteral("avi"),
        QStringLiteral("mp3"),  QStringLiteral("wav"),  QStringLiteral("w64"),    QStringLiteral("aac"),
        QStringLiteral("flac"), QStringLiteral("ogg"),  QStringLiteral("mpegts"), QStringLiteral("mpeg"),
        QStringLiteral("asf"),  QStringLiteral("flv"),  QStringLiteral("aiff"),   QStringLiteral("caf")};
    // The whole string has to match, case included: "mov" alone is not accepted, as the entry is
    // the full comma-separated name.
    return accepted.contains(formatName);
}

QString SupportedMedia::notCuttableMessage()
{
    return tr("This file is not a media file Vorlane can cut.");
}

QString SupportedMedia::extensionList()
{
    return extensions().join(QStringLiteral(", "));
}

QString SupportedMedia::dropZoneHint()
{
    return tr("Supports %1").arg(extensionList());
}

QString SupportedMedia::dialogNameFilter()
{
    QStringList patterns;
    for (const QString &ext : extensions())
        patterns.append(QStringLiteral("*.") + ext);
    // Qt file dialogs read the space-separated patterns inside the parentheses, so a translation
    // must keep the form "(%1)".
    return tr("Media files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString SupportedMedia::extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name counts too: "/a.b/c" gives "b/c", which matches no entry.
    // Lower-casing lets "CLIP.MP4" match.
    return (dot < 0 ? path : path.mid(dot + 1)).toLower();
}

bool SupportedMedia::isSupported(const QString &path)
{
    return extensions().contains(extensionOf(path));
}

SupportedMedia::Intake SupportedMedia::sort(const QStringList &paths)
{
    Intake intake;
    for (const QString &path : paths) {
        if (isSupported(path))
            intake.accepted.append(path);
        else
            intake.rejectedNames.append(Paths::fileName(path));
    }
    return intake;
}

std::optional<QString> SupportedMedia::rejectionMessage(const QStringList &rejectedNames)
{
    if (rejectedNames.isEmpty()) return std::nullopt;
    // The count passed to tr() picks the plural form in a translation; the text itself does not
    // show it.
    return tr("Skipped unsupported file(s): %1. Supported: %2.", nullptr, int(rejectedNames.size()))
        .arg(rejectedNames.join(QStringLiteral(", ")), extensionList());
}
