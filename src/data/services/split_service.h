#pragma once

#include "domain/models/clip_spec.h"
#include "domain/models/media_file.h"
#include "domain/models/split_config.h"

#include <QList>

// Turns a source and its split settings into the ordered clip plan.
class SplitService {
public:
    QList<ClipSpec> planClips(const SplitConfig &config, const MediaFile &file) const;

private:
    static QList<ClipSpec> planByDuration(const MediaFile &file, const SplitConfig &config);
    static QList<ClipSpec> planByParts(const MediaFile &file, const SplitConfig &config);
    static QString extensionOf(const QString &fileName);
    static QString fileName(qint64 index, const QString &extension);
};
