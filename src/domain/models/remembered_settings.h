#pragma once

#include "domain/models/frame_config.h"
#include "domain/models/part_label_config.h"
#include "domain/models/split_config.h"
#include "domain/models/watermark_config.h"

#include <QString>

#include <optional>

// What the app carries from one job to the next and across restarts: the choices, not the files.
struct RememberedSettings {
    SplitConfig split;
    WatermarkConfig watermark;
    FrameConfig frame;
    PartLabelConfig partLabel;
    std::optional<QString> outputFolder;

    bool operator==(const RememberedSettings &) const = default;
};
