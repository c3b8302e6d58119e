#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/captions.h"
#include "domain/models/part_label_config.h"
#include "domain/models/watermark_config.h"

#include <QSize>
#include <QString>

#include <chrono>

// The captions as the encoder draws them: a subtitle script for the subtitle renderer (libass)
// sized to the clips' frame, and the filter that draws it on a run.
class CaptionFilterBuilder {
public:
    CaptionFilterBuilder() = delete;

    // What the script's style needs beside the captions themselves.
    struct Look {
        CaptionConfig captions;
        PartLabelConfig label;
        WatermarkConfig watermark;
        // The frame the captions land on.
        QSize frame;
        QString fontFamily;
    };

    // The script: every cue on the source's time line, in the chosen style (which replaces an
    // ASS file's own), or an ASS file's own script when its styles are kept.
    static QString script(const Captions &captions, const Look &look);

    // Draws the script on a run whose first frame lies at `offset` on the source's time line. The
    // renderer has no offset of its own: the frames' times are moved to the source's for it and
    // back, so one script serves every clip and each shows exactly the captions over it.
    static QString filter(const QString &scriptPath, const QString &fontsFolder, std::chrono::microseconds offset);

    // "H:MM:SS.CC", the script's own form of a time, to the nearest hundredth.
    static QString scriptTime(std::chrono::microseconds at);
    // A cue's text for a fixed style: only italic, bold, underline and strike-out are kept, and
    // a reel's lines are run together and drawn smaller when two lines at its size cannot hold them.
    static QString styledText(const QString &text, CaptionStyle style, qint64 fontPixels, qint64 lineWidth);
};
