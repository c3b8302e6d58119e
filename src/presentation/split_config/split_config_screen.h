#pragma once

#include "data/plan/cut_preview.h"
#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"

#include <QWidget>

#include <QtGlobal>

#include <optional>

class BreakTimeline;
class DurationInput;
class MaxSizeField;
class NaturalBreaksSection;
class PartsCountField;
class QComboBox;
class QLabel;
class QVBoxLayout;
class SplitMethodCard;
struct WizardState;

// How every selected file is cut: clips of a fixed length or a number of equal parts.
// Every edit goes to the controller at once; the screen keeps no draft.
class PageFrame;

class SplitConfigScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplitConfigScreen(const ScreenContext &context, QWidget *parent = nullptr);

    static std::optional<qint64> expectedClipCount(const WizardState &state);
    static QString expectedOutputText(qint64 count);

    SplitMethodCard *durationCard() const { return m_durationCard; }
    SplitMethodCard *partsCard() const { return m_partsCard; }
    // The editor of the current method; the other one is null.
    DurationInput *durationInput() const { return m_durationInput; }
    PartsCountField *partsField() const { return m_partsField; }
    QString previewText() const;
    // "Cut on keyframes (fast, lossless)" or "Exact cuts (re-encode)".
    QComboBox *cutModeBox() const { return m_cutMode; }
    // Where the first file will be cut: as planned for exact cuts, on its key frames for a copy
    // once they are known; empty otherwise.
    QString cutPointsText() const;
    // Shown for a copy when some cut moves by more than a tenth of a clip to reach a key frame.
    QLabel *sparseKeyframesWarning() const { return m_sparseWarning; }
    // "Max size per clip": its switch and its megabytes.
    MaxSizeField *maxSize() const { return m_maxSize; }
    // The switches for cuts at natural breaks and the reading of the file's breaks.
    NaturalBreaksSection *naturalBreaks() const { return m_naturalBreaks; }
    // The selected file with its cuts; hidden until the file is known.
    BreakTimeline *timeline() const { return m_timeline; }

    PageFrame *frame() const { return m_frame; }

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

private:
    void buildMethod(QWidget *pageBody, QVBoxLayout *column);
    void buildCutting(QWidget *pageBody, QVBoxLayout *column);
    void buildPreview(QWidget *pageBody, QVBoxLayout *column);
    void buildTimeline(QWidget *pageBody, QVBoxLayout *column);
    void rerender();
    void render(const WizardState &state);
    void replaceEditor(const WizardState &state);
    void showCutPoints(const WizardState &state, const std::optional<CutPreview::Result> &cuts);
    void showTimeline(const WizardState &state, const std::optional<CutPreview::Result> &cuts);

    ScreenContext m_context;
    PageFrame *m_frame = nullptr;
    SplitMethodCard *m_durationCard = nullptr;
    SplitMethodCard *m_partsCard = nullptr;
    QLabel *m_editorHeading = nullptr;
    QVBoxLayout *m_editorSlot = nullptr;
    DurationInput *m_durationInput = nullptr;
    PartsCountField *m_partsField = nullptr;
    QLabel *m_preview = nullptr;
    QComboBox *m_cutMode = nullptr;
    MaxSizeField *m_maxSize = nullptr;
    QLabel *m_cutPoints = nullptr;
    QLabel *m_sparseWarning = nullptr;
    NaturalBreaksSection *m_naturalBreaks = nullptr;
    QWidget *m_timelineSection = nullptr;
    BreakTimeline *m_timeline = nullptr;
};
