/*
 * Combines a stored font path with per-call label settings into drawtext filter text.
 */
#pragma once

#include "domain/models/part_label_config.h"

#include <QString>

#include <optional>

class PartLabelFilterBuilder {
public:
    explicit PartLabelFilterBuilder(QString fontPath);

    /* Height comes before width; swapped arguments would still compile. */
    std::optional<QString> build(const PartLabelConfig &config, qint64 frameHeight, qint64 frameWidth,
                                 const QString &textFilePath) const;

private:
    QString m_fontPath;
};
