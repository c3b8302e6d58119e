#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/captions.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>

class QPainter;

// The captions on the canvas as the subtitle renderer lays them out in the clip: white lines with
// a dark outline, centred between the side margins, wrapped into lines of even length, the block's
// bottom at its share of the frame and captions shown together stacked upwards, the later above.
// Everything is in frame pixels; the canvas scales it as it scales the part label.
class CaptionPreview {
public:
    CaptionPreview() = delete;

    struct Look {
        // "As in the file" is drawn as classic: the file's own styles are the renderer's business.
        CaptionStyle style = CaptionStyle::reel;
        QSize frame;
        // Where the bottom of the captions lies, as a share of the frame's height.
        double bottomShare = 1.0;
        QString fontFamily;
    };

    struct Line {
        QString text;
        // The start of the line's baseline.
        QPointF origin;
    };

    // One caption's lines.
    struct Block {
        QFont font;
        double outline = 0;
        QList<Line> lines;
        QRectF rect;
    };

    // The cues shown at the time: start <= at < end, in their order.
    static QList<CaptionCue> activeAt(const QList<CaptionCue> &cues, std::chrono::microseconds at);
    static QList<Block> layout(const QList<CaptionCue> &active, const Look &look);
    // Where the blocks lie together; empty without any.
    static QRectF bounds(const QList<Block> &blocks);
    // Where a caption of the style's full height lies when nothing is shown: the outline a drag draws.
    static QRectF area(const Look &look);
    static void paint(QPainter &painter, const QList<Block> &blocks);

    // The words in lines no wider than the width, as even in length as the same number of lines
    // allows (the upper ones the longer), the way the renderer's smart wrapping breaks them. A
    // word wider than the width stands alone on its line.
    static QStringList wrapped(const QString &text, const QFont &font, double width);
    // The font whose letters are as large as the renderer's at the size: it sizes a font by its
    // ascent plus descent, where a QFont's pixel size is its em.
    static QFont rendererFont(const QString &family, bool bold, double size);
};
