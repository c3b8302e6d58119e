#pragma once

#include "domain/models/frame_config.h"
#include "domain/models/part_label_config.h"
#include "domain/models/split_config.h"
#include "domain/models/watermark_config.h"

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

// Every setting of the earlier steps as five label and value rows on a card.
class ConfigSummary : public QFrame {
    Q_OBJECT
public:
    explicit ConfigSummary(QWidget *parent = nullptr);

    void setValues(const std::optional<QString> &fileText, const SplitConfig &split, const WatermarkConfig &watermark,
                   const FrameConfig &frame, const PartLabelConfig &partLabel);

    // The value shown beside a row label ("File", "Split", ...); empty for an unknown label.
    QString value(const QString &label) const;

    static QString splitText(const SplitConfig &split);
    static QString frameText(const FrameConfig &frame);
    static QString watermarkText(const WatermarkConfig &watermark);
    static QString partNumberText(const PartLabelConfig &partLabel);

private:
    QLabel *row(const QString &label);

    QLabel *m_file = nullptr;
    QLabel *m_split = nullptr;
    QLabel *m_frame = nullptr;
    QLabel *m_watermark = nullptr;
    QLabel *m_partNumber = nullptr;
};
