#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/part_label_config.h"
#include "domain/models/watermark_config.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Where and how large the burned-in captions are on a frame: the subtitle file the encoder draws
// and the canvas that previews it both take their numbers from here.
struct CaptionLayout {
    CaptionLayout() = delete;

    // Line height of the font, as a share of its pixel size.
    static constexpr double kLineHeight = 1.2;
    // A reel caption wraps to at most this many lines; a longer one is drawn smaller.
    static constexpr int kReelLines = 2;
    // A line's width, as a share of the pixel size per character, for bold DejaVu Sans and Arial.
    static constexpr double kCharWidth = 0.6;

    static bool bold(CaptionStyle style) { return style == CaptionStyle::reel; }

    // The font's pixel size: the caption grows with the frame's width, like the watermark.
    static qint64 fontPixels(CaptionStyle style, qint64 frameWidth)
    {
        const double share = style == CaptionStyle::reel ? 0.065 : 0.038;
        return std::max<qint64>(8, std::llround(share * double(frameWidth)));
    }

    // The dark outline that keeps white text readable on any picture.
    static qint64 outlinePixels(CaptionStyle style, qint64 fontPixels)
    {
        const double share = style == CaptionStyle::reel ? 1.0 / 12.0 : 1.0 / 18.0;
        return std::max<qint64>(1, std::llround(share * double(fontPixels)));
    }

    // Left and right, the text keeps this far from the frame's edges.
    static qint64 sideMargin(qint64 frameWidth) { return std::max<qint64>(4, std::llround(0.06 * double(frameWidth))); }

    // Where the bottom of the captions lies by default, as a share of the frame's height: a reel's
    // in the lower third, clear of the controls a phone draws over the bottom; a classic's at the bottom.
    static double styleBottom(CaptionStyle style) { return style == CaptionStyle::reel ? 0.80 : 0.92; }

    // The bottom of the captions as a share of the frame's height: where the user put them or, by
    // default, the style's place moved up above a part label or a text watermark at the bottom,
    // so the three never meet unless the user makes them.
    static double bottomShare(const CaptionConfig &captions, const PartLabelConfig &label,
                              const WatermarkConfig &watermark, qint64 frameWidth, qint64 frameHeight)
    {
        if (captions.bottomPercent) return std::clamp(*captions.bottomPercent, 0.05, 1.0);
        const double height = std::max<double>(1.0, double(frameHeight));
        double bottom = styleBottom(captions.style);
        const double block = double(kReelLines) * kLineHeight * double(fontPixels(captions.style, frameWidth)) / height;
        const double gap = 0.01;
        if (label.enabled) {
            const double half = 0.6 * double(label.pixelSize(frameWidth)) / height;
            const double top = label.yPercent - half, end = label.yPercent + half;
            if (end > bottom - block && top < bottom) bottom = std::min(bottom, top - gap);
        }
        const bool atBottom = watermark.position == WatermarkPosition::bottomLeft ||
                              watermark.position == WatermarkPosition::bottomCenter ||
                              watermark.position == WatermarkPosition::bottomRight;
        if (watermark.enabled && watermark.type == WatermarkType::text && atBottom) {
            const double top = 1.0 - (watermark.margin + kLineHeight * double(watermark.textPixelSize(frameWidth))) / height;
            if (top < bottom) bottom = std::min(bottom, top - gap);
        }
        return std::clamp(bottom, 0.2, 1.0);
    }
};
