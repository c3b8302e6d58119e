#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/frame_config.h"
#include "domain/models/part_label_config.h"
#include "domain/models/split_config.h"
#include "domain/models/watermark_config.h"
#include "wizard/wizard_state.h"

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;

// Every setting of the earlier steps, in the user's words, as label and value rows on a card:
// the file, how it is split and cut, how many clips come out, the frame and the overlays.
class ConfigSummary : public QFrame {
    Q_OBJECT
public:
    explicit ConfigSummary(QWidget *parent = nullptr);

    void setValues(const WizardState &state, const std::optional<QString> &fileText);

    // The value shown beside a row label ("File", "Split", ...); empty for an unknown label.
    QString value(const QString &label) const;

    static QString splitText(const SplitConfig &split);
    static QString frameText(const FrameConfig &frame);
    static QString watermarkText(const WatermarkConfig &watermark);
    // The first two labels as drawn: "Enabled ("Part1", "Part2", ...)".
    static QString partNumberText(const WizardState &state);
    // How the clips are cut, and why a re-encode is needed when the settings ask for one.
    static QString cuttingText(const WizardState &state);
    // How many clips the run will write; empty before the file is read.
    static QString clipsText(const WizardState &state);
    static QString positionText(WatermarkPosition position);
    // Where the captions come from and their style: "subtitles.srt, Reel", "track 1, Classic".
    static QString captionText(const CaptionConfig &captions);
    static QString captionStyleText(CaptionStyle style);
    // One line per limit the clips are held to, and whether the plan keeps to it: "Every clip ≤
    // 60 s ✔", "2 clips would be over 16 MB: they will be cut shorter"; "None" without limits.
    static QString limitsText(const WizardState &state);

private:
    QLabel *row(const QString &label);
    // Shows or hides a row's label with its value.
    void setRowVisible(QLabel *value, bool visible);
    // What in the settings makes the run re-encode the picture, in words; empty for none.
    static QStringList reencodeNeeds(const WizardState &state);

    QLabel *m_file = nullptr;
    QLabel *m_split = nullptr;
    QLabel *m_cutting = nullptr;
    QLabel *m_clips = nullptr;
    QLabel *m_limits = nullptr;
    QLabel *m_frame = nullptr;
    QLabel *m_watermark = nullptr;
    QLabel *m_partNumber = nullptr;
    QLabel *m_captions = nullptr;
};
