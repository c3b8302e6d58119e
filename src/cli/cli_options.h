#pragma once

#include "domain/models/frame_config.h"
#include "domain/models/natural_breaks.h"
#include "domain/models/part_label_config.h"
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
    bool zip = false;
    // The clips' file names and whether {n} gets leading zeros.
    QString nameTemplate = SplitConfig().nameTemplate;
    bool padNumbers = false;
    // Re-encode so clips are cut exactly where planned instead of copying cut on key frames.
    bool exactCuts = false;
    // The natural breaks cuts move to, and how far they may move (none: the default window).
    BreakKinds snapTo;
    std::optional<std::chrono::microseconds> snapWindow;
    bool dryRun = false;
    bool json = false;
    bool help = false;
    bool version = false;
    // One line naming what is wrong; the options are not usable when it is set.
    std::optional<QString> error;

    // arguments: without the program name.
    static CliOptions parse(const QStringList &arguments);
    static QString helpText();
    static QString versionText();

    Q_DECLARE_TR_FUNCTIONS(CliOptions)
};
