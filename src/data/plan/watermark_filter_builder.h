#pragma once

#include "domain/models/watermark_config.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct WatermarkFilterPlan {
    QStringList extraInputs;
    std::optional<QString> videoFilter;
    std::optional<QString> filterComplex;
    QStringList outputMaps;

    bool operator==(const WatermarkFilterPlan &) const = default;
};

class WatermarkFilterBuilder {
public:
    explicit WatermarkFilterBuilder(QString fontPath);

    // frameWidth: width of the picture the watermark lands on; image and text are sized against it.
    std::optional<WatermarkFilterPlan> build(const WatermarkConfig &config, const QString &textFilePath,
                                             qint64 frameWidth) const;

    // x and y expressions for an anchor, given the filter's variable names.
    static std::pair<QString, QString> positionExpressions(WatermarkPosition position, double margin,
                                                           const QString &objectHeight, const QString &objectWidth,
                                                           const QString &frameHeight, const QString &frameWidth);

    QString fontPath() const { return m_fontPath; }

private:
    WatermarkFilterPlan buildText(const WatermarkConfig &config, const QString &textFilePath, qint64 frameWidth) const;
    WatermarkFilterPlan buildImage(const WatermarkConfig &config, qint64 frameWidth) const;

    QString m_fontPath;
};
