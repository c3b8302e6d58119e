#pragma once

#include "domain/models/clip_spec.h"
#include "domain/models/media_file.h"
#include "domain/models/split_config.h"

#include <QList>

// Turns a source and its split settings into the ordered clip plan.
class SplitService {
public:
    QList<ClipSpec> planClips(const SplitConfig &config, const MediaFile &file) const;

    // The shortest clip that still holds something to play: one video frame, or for sound a few
    // packets (a lone packet after a cut often decodes to nothing). Shorter remainders are merged.
    static std::chrono::microseconds shortestClip(const MediaFile &file);
    // The extension of a file name without its dot, in its own letter case; empty without a dot.
    static QString extensionOf(const QString &fileName);
    // A clip's name before the user's template is applied, and the name a one-run split writes
    // it under: "Part-3.mp4".
    static QString fileName(qint64 index, const QString &extension);

private:
    static QList<ClipSpec> planByDuration(const MediaFile &file, const SplitConfig &config);
    static QList<ClipSpec> planByParts(const MediaFile &file, const SplitConfig &config);
};
