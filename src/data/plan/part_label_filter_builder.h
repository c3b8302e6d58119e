#pragma once

#include "domain/models/part_label_config.h"

#include <QString>

#include <optional>

class PartLabelFilterBuilder {
public:
    explicit PartLabelFilterBuilder(QString fontPath);

    // With expandsNumber the text file's "%{...}" sequences are worked out by drawtext (one run
    // for many clips numbers them from the frame's time); otherwise the text is drawn as it is.
    std::optional<QString> build(const PartLabelConfig &config, qint64 frameHeight, qint64 frameWidth,
                                 const QString &textFilePath, bool expandsNumber = false) const;

private:
    QString m_fontPath;
};
