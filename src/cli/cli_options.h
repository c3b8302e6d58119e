#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/frame_config.h"
#include "domain/models/natural_breaks.h"
#include "domain/models/part_label_config.h"
#include "domain/models/preset.h"
#include "domain/models/split_config.h"
#include "domain/models/watermark_config.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asked for, already checked against the ranges the screens allow.
struct CliOptions {
    QStringList files;
    QString outputFolder;
    SplitConfig splitConfig;
    FrameConfig frameConfig;
    WatermarkConfig watermarkConfig;
    PartLabelConfig partLabelConfig;
    // --captions and --caption-style: what is burned in, and how it looks.
    CaptionConfig captionConfig;
    bool zip = false;
    // The clips' file names and whether {n} gets leading zeros.
    QString nameTemplate = SplitConfig().nameTemplate;
    bool padNumbers = false;
    // Re-encode so clips are cut exactly where planned instead of copying cut on key frames.
    bool exactCuts = false;
    // The natural breaks cuts move to, and how far they may move (none: the default window).
    BreakKinds snapTo;
    std::optional<std::chrono::microseconds> snapWindow;
    // A preset's id: its limits apply where the command line says nothing else.
    std::optional<QString> presetId;
    bool listPresets = false;
    // Whether the command line chose the split (--every, --parts) or the frame (--frame) itself.
    bool splitGiven = false;
    bool frameGiven = false;
    // --zoom was given: following the faces then keeps it instead of filling the frame.
    bool zoomGiven = false;
    // --max-size: no clip larger than this many bytes; it wins over a preset's size.
    std::optional<qint64> maxClipBytes;
    bool dryRun = false;
    bool json = false;
    bool help = false;
    bool version = false;
    // One line naming what is wrong; the options are not usable when it is set.
    std::optional<QString> error;

    // arguments: without the program name.
    static CliOptions parse(const QStringList &arguments);
    // The preset's limits, where the command line chose nothing else; a limit the command line
    // also sets is held to as well, so the stricter wins. Returns why it cannot apply, if so.
    std::optional<QString> applyPreset(const Preset &preset);
    // The chosen preset, if any, from these; why not when there is none by its id or it cannot apply.
    std::optional<QString> applyPresetFrom(const QList<Preset> &presets);
    // One preset a line, its id first: "reel      Reel: 1080 × 1920, up to 90 s".
    static QString presetListText(const QList<Preset> &presets);
    static QString helpText();
    static QString versionText();

    Q_DECLARE_TR_FUNCTIONS(CliOptions)
};
