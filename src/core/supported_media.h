#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// The media files the application accepts, decided by extension alone, and the texts that
// name them. The home screen and the command-line front end both take them from here.
class SupportedMedia {
    Q_DECLARE_TR_FUNCTIONS(SupportedMedia)

public:
    SupportedMedia() = delete;

    struct Intake {
        QStringList accepted;      // supported paths, in the given order
        QStringList rejectedNames; // file names of the others, in the given order
    };

    // mp4, mov, mkv, avi, webm, mp3, wav, aac, m4a, flac: lower case, no dot, in this order.
    static const QStringList &extensions();
    // The list joined with ", ".
    static QString extensionList();
    // "Supports mp4, mov, ..." under the drop zone.
    static QString dropZoneHint();
    // A file-dialog name filter that admits exactly the supported extensions.
    static QString dialogNameFilter();

    // Text after the last "." anywhere in the path (the whole path without one), lower case.
    static QString extensionOf(const QString &path);
    static bool isSupported(const QString &path);

    // Whether the probe's format name (its demuxer, such as "mov,mp4,m4a,3gp,3g2,mj2") is one that
    // holds its own media. Playlists and lists of other files (hls, concat, dash, ...) are not:
    // cutting one would read whatever files it points to.
    static bool holdsOwnMedia(const QString &formatName);
    // What the user is told about a file whose format is refused.
    static QString notCuttableMessage();

    static Intake sort(const QStringList &paths);
    // "Skipped unsupported file(s): a.txt, b.doc. Supported: mp4, ..., flac."; none without rejections.
    static std::optional<QString> rejectionMessage(const QStringList &rejectedNames);
};
