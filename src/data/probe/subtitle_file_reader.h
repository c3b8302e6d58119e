#pragma once

#include "domain/models/captions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Reads the captions of a subtitle file the user picks: SRT, WebVTT or ASS/SSA, told apart by what
// the file holds rather than by its name. Cue text comes out in the renderer's markup (see
// CaptionCue); an ASS/SSA file is also kept whole so it can be drawn with its own styles.
// Anything that cannot be used throws CaptionException with a message for the user.
class SubtitleFileReader {
    Q_DECLARE_TR_FUNCTIONS(SubtitleFileReader)

public:
    SubtitleFileReader() = delete;

    // The file's text: UTF-8 with or without a byte order mark, or UTF-16 (either byte order) with
    // one. Other encodings are refused rather than guessed, so no caption is burned in garbled.
    static QString decode(const QByteArray &bytes);
    // The cues, ordered by start (cues starting together keep the file's order); a cue that ends
    // no later than it starts is left out.
    static Captions parse(const QString &text);
    static Captions read(const QByteArray &bytes);
};
