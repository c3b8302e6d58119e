/*
 * Shows the wizard's split settings as an editable page, with a forecast of the clips they give.
 * Data runs in a loop: cards, fields and switches send choices to the controller, and the state
 * that comes back is drawn by render(), which also plans the cuts for the text and the timeline.
 * The editor for the current method is built during that drawing, not with the rest of the page,
 * so render() must run before the page can be used. Validity is the exception to the loop: it
 * lives in the editor, and a change of it redraws the page from the unchanged state. Leaving the
 * page is a signal that carries the next screen's id.
 */
#include "presentation/split_config/split_config_screen.h"

#include "presentation/shared/widgets/page_frame.h"

#include "core/format_utils.h"
#include "data/plan/cut_planner.h"
#include "data/plan/split_service.h"

#include "presentation/shared/widgets/icons.h"
#include "presentation/shared/render_when_shown.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/split_config/break_timeline.h"
#include "presentation/split_config/natural_breaks_section.h"
#include "presentation/split_config/duration_input.h"
#include "presentation/split_config/max_size_field.h"
#include "presentation/shared/widgets/toggle_switch.h"
#include "presentation/split_config/parts_count_field.h"
#include "presentation/split_config/split_method_card.h"
#include "wizard/wizard_cubit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace std::chrono;

namespace {

// The first few clip starts, as a list to read.
QString startsText(const QList<ClipSpec> &clips)
{
    // Nine clips give eight starts and an ellipsis; exactly eight give the full list without one.
    constexpr qsizetype shown = 8;
    QStringList starts;
    for (qsizetype i = 0; i < clips.size() && i < shown; ++i)
        starts << FormatUtils::duration(clips.at(i).start);
    if (clips.size() > shown) starts << QStringLiteral("…");
    return starts.join(QStringLiteral(", "));
}

} // namespace

// Builds the widgets first and draws last, because render() writes to the widgets of all four
// sections without checking that they exist.
SplitConfigScreen::SplitConfigScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *pageBody = new QWidget;
    m_frame = new PageFrame(tr("Split Configuration"), pageBody, this);
    m_frame->setBackVisible(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    setObjectName(QStringLiteral("splitConfigScreen"));
    auto *column = new QVBoxLayout(pageBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildMethod(pageBody, column);
    column->addSpacing(24);
    buildCutting(pageBody, column);
    column->addSpacing(24);
    buildPreview(pageBody, column);
    buildTimeline(pageBody, column);

    // The page also works without a controller: it then draws a default state, and the callbacks
    // handed to the fields do nothing.
    WizardCubit *cubit = m_context.cubit;
    if (cubit) {
        // The controller is the context object of these connections, so Qt drops them when it is
        // destroyed and the captured pointer is not used after that.
        connect(m_durationCard, &SplitMethodCard::clicked, cubit,
                [cubit] { cubit->setSplitMethod(SplitMethod::byDuration); });
        connect(m_partsCard, &SplitMethodCard::clicked, cubit,
                [cubit] { cubit->setSplitMethod(SplitMethod::byParts); });
        // activated fires on a user's choice but not on setCurrentIndex(), so render() can set the
        // box without sending the value back. Index 1 is the second item added in buildCutting().
        connect(m_cutMode, &QComboBox::activated, cubit, [cubit](int index) { cubit->setExactCuts(index == 1); });
        // Attaching draws at once, so this has to stay after the build steps.
        RenderWhenShown::attach(this, cubit, [this](const WizardState &s) { render(s); });
    } else {
        render(WizardState{});
    }
}

// The two method cards and, under them, the slot for the current method's editor.
void SplitConfigScreen::buildMethod(QWidget *pageBody, QVBoxLayout *column)
{
    auto *cards = new QHBoxLayout();
    cards->setSpacing(16);
    m_durationCard = new SplitMethodCard(tr("By Duration"), tr("Split every N seconds/minutes"), &Icons::timer, pageBody);
    m_partsCard = new SplitMethodCard(tr("By Number of Parts"), tr("Split into N equal parts"), &Icons::grid, pageBody);
    cards->addWidget(m_durationCard, 1);
    cards->addWidget(m_partsCard, 1);
    column->addLayout(cards);
    column->addSpacing(32);

    m_editorHeading = new QLabel(pageBody);
    m_editorHeading->setProperty("role", QStringLiteral("heading"));
    column->addWidget(m_editorHeading);
    column->addSpacing(8);
    // The slot stays empty until the first render; replaceEditor() then keeps one editor in it.
    m_editorSlot = new QVBoxLayout();
    m_editorSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_editorSlot);
}

// A plain split copies the streams, which can only be cut on key frames; exact cuts re-encode.
void SplitConfigScreen::buildCutting(QWidget *pageBody, QVBoxLayout *column)
{
    auto *cutHeading = new QLabel(tr("Cutting"), pageBody);
    cutHeading->setProperty("role", QStringLiteral("heading"));
    column->addWidget(cutHeading);
    column->addSpacing(8);
    m_cutMode = new QComboBox(pageBody);
    m_cutMode->setObjectName(QStringLiteral("cutMode"));
    m_cutMode->setAccessibleName(tr("Cutting"));
    // The order of these two items is a rule: the constructor reads index 1 as exact cuts, and
    // render() selects 1 for them and 0 otherwise.
    m_cutMode->addItem(tr("Cut on keyframes (fast, lossless)"));
    m_cutMode->addItem(tr("Exact cuts (re-encode)"));
    m_cutMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    column->addWidget(m_cutMode, 0, Qt::AlignLeft);
    m_cutPoints = new QLabel(pageBody);
    m_cutPoints->setObjectName(QStringLiteral("cutPoints"));
    m_cutPoints->setProperty("role", QStringLiteral("muted"));
    m_cutPoints->setWordWrap(true);
    m_cutPoints->hide();
    column->addSpacing(8);
    column->addWidget(m_cutPoints);
    m_sparseWarning = new QLabel(pageBody);
    m_sparseWarning->setObjectName(QStringLiteral("sparseKeyframes"));
    m_sparseWarning->setWordWrap(true);
    m_sparseWarning->hide();
    column->addWidget(m_sparseWarning);

    WizardCubit *cubit = m_context.cubit;
    // The lambda keeps a copy of the pointer, not a reference to the local variable, which is gone
    // by the time the field calls back.
    m_maxSize = new MaxSizeField(
        [cubit](std::optional<qint64> bytes) {
            if (cubit) cubit->setMaxClipBytes(bytes);
        },
        pageBody);
    column->addSpacing(16);
    column->addWidget(m_maxSize);

    m_naturalBreaks = new NaturalBreaksSection(
        [cubit](BreakKinds kinds) {
            // The switches choose the kinds of break alone; the snap window is read from the state
            // at the time of the call and handed back unchanged.
            if (cubit) cubit->setNaturalBreaks(kinds, cubit->state().splitConfig.snapWindow);
        },
        [cubit] {
            if (cubit) cubit->cancelBreakReading();
        },
        pageBody);
    column->addSpacing(16);
    column->addWidget(m_naturalBreaks);
}

void SplitConfigScreen::buildPreview(QWidget *pageBody, QVBoxLayout *column)
{
    auto *previewCard = new QFrame(pageBody);
    previewCard->setObjectName(QStringLiteral("card"));
    previewCard->setProperty("highlight", true);
    auto *previewLayout = new QVBoxLayout(previewCard);
    previewLayout->setContentsMargins(16, 14, 16, 14);
    m_preview = new QLabel(previewCard);
    m_preview->setObjectName(QStringLiteral("splitPreview"));
    m_preview->setWordWrap(true);
    previewLayout->addWidget(m_preview);
    column->addWidget(previewCard);
}

// The lower part of the page: the first file with its cuts, so they can be judged before the run.
void SplitConfigScreen::buildTimeline(QWidget *pageBody, QVBoxLayout *column)
{
    // The 24 pixels above the heading are a margin inside the section rather than spacing in the
    // column, so the gap disappears together with the section when it is hidden.
    m_timelineSection = new QWidget(pageBody);
    auto *layout = new QVBoxLayout(m_timelineSection);
    layout->setContentsMargins(0, 24, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(PageParts::heading(tr("Timeline")));
    m_timeline = new BreakTimeline(m_timelineSection);
    layout->addWidget(m_timeline);
    layout->addWidget(PageParts::muted(tr("Solid lines are the cuts, dashed ones where they were planned; shaded "
                                          "stretches are pauses, ticks key frames, triangles changes of scene.")));
    m_timelineSection->hide();
    column->addWidget(m_timelineSection);
}

QString SplitConfigScreen::expectedOutputText(qint64 count)
{
    // A count beyond int is far above the parts cap; it is shown plainly rather than wrapped.
    if (count > std::numeric_limits<int>::max()) return tr("Expected output: %1 clips").arg(count);
    // After the check above the value fits an int, which tr() needs to fill in %n.
    const int n = int(count);
    return n == 1 ? tr("Expected output: %n clip", nullptr, n) : tr("Expected output: %n clips", nullptr, n);
}

// Gives the number of clips to forecast, or none when the settings are incomplete; render() then
// shows a placeholder sentence instead of a number.
std::optional<qint64> SplitConfigScreen::expectedClipCount(const WizardState &state)
{
    const SplitConfig &split = state.splitConfig;
    if (split.method == SplitMethod::byParts) {
        if (!split.partCount) return std::nullopt;
        // The planner may make fewer parts than asked when they would be too short to play.
        if (state.mediaFile && state.mediaFile->duration.count() > 0 && *split.partCount > 0)
            return SplitService().planClips(split, *state.mediaFile).size();
        // Without a file of known length there is nothing to plan on, so the number asked for is
        // the forecast: 5 parts give 5.
        return split.partCount;
    }
    if (!state.mediaFile) return std::nullopt;
    if (!split.segmentDuration) return std::nullopt;
    // The cast drops fractions, so 500 ms counts as 0 and gives no forecast, while 1500 ms counts
    // as 1 and passes. render() applies the same test before it enables Continue.
    if (duration_cast<seconds>(*split.segmentDuration).count() == 0) return std::nullopt;
    // The count the job will really cut, remainder merging included.
    return SplitService().planClips(split, *state.mediaFile).size();
}

// Needed when an editor's validity changes: a refused value is not passed on, so the controller
// has no new state that would trigger a redraw.
void SplitConfigScreen::rerender()
{
    render(m_context.cubit ? m_context.cubit->state() : WizardState{});
}

void SplitConfigScreen::render(const WizardState &state)
{
    const SplitConfig &split = state.splitConfig;
    const bool byDuration = split.method == SplitMethod::byDuration;
    m_durationCard->setSelected(byDuration);
    m_partsCard->setSelected(!byDuration);
    // Must come before the validity check below, which relies on one of the two editor pointers
    // being set.
    replaceEditor(state);
    m_cutMode->setCurrentIndex(split.exactCuts ? 1 : 0);
    m_maxSize->showLimit(split.maxClipBytes);
    m_naturalBreaks->render(split.snapTo, state.breakReading);
    // The same rules as the run, so what is shown here is what will be written.
    std::optional<CutPreview::Result> cuts;
    if (state.mediaFile) {
        try {
            cuts = CutPreview::of(split, *state.mediaFile, state.seekedBreaks(), state.keyframeTimes);
        } catch (const std::exception &) {
            // A split that cannot be planned shows no cuts; the editor says what is wrong.
        }
    }
    showCutPoints(state, cuts);
    showTimeline(state, cuts);

    // A value above the cap is shown in the field but not stored: no count and no way on for it.
    const bool editorValid = m_durationInput ? m_durationInput->isValid() : m_partsField->isValid();
    const std::optional<qint64> count = expectedClipCount(state);
    // Validity is tested first because the count still comes from the stored value. With 2000
    // parts stored and 20000 in the field, the page shows a dash rather than 2000 clips.
    if (!editorValid)
        m_preview->setText(tr("Expected output: —"));
    else if (count && split.maxClipBytes)
        // How many more the size asks for is known once the run has read the file's packets.
        m_preview->setText(expectedOutputText(*count) + QLatin1Char(' ') +
                           tr("or more: clips over %1 are cut shorter").arg(FormatUtils::decimalBytes(*split.maxClipBytes)));
    else
        m_preview->setText(count ? expectedOutputText(*count)
                                 : tr("Expected output count will be shown once media analysis (Phase 4) is available."));

    // Judges the stored value, while editorValid judges what the field shows. Continue needs both,
    // or the user could go on with a number that is no longer on screen.
    const bool ready = byDuration ? split.segmentDuration && duration_cast<seconds>(*split.segmentDuration).count() > 0
                                  : split.partCount && *split.partCount > 0;
    if (ready && editorValid) {
        m_frame->setPrimaryAction(tr("Continue"), [this] { emit navigationRequested(ScreenId::watermarkConfig); });
    } else {
        m_frame->setPrimaryAction(tr("Continue"), {});
    }
}

// Puts the editor that fits the method into the slot. When it is already there nothing happens, so
// the redraw that follows each keystroke does not replace the field being typed in.
void SplitConfigScreen::replaceEditor(const WizardState &state)
{
    const bool byDuration = state.splitConfig.method == SplitMethod::byDuration;
    // The editor of the current method stays with its text as typed; a switch builds the other one anew.
    if ((byDuration && m_durationInput) || (!byDuration && m_partsField)) return;
    // Both pointers are null on the first call, so there is nothing to remove then.
    QWidget *old = m_durationInput ? static_cast<QWidget *>(m_durationInput) : m_partsField;
    // Has to be read before the old editor is hidden, since hiding it takes the focus away. With
    // no focus widget at all, isAncestorOf() gives false.
    const bool hadFocus = old && old->isAncestorOf(QApplication::focusWidget());
    if (old) {
        m_editorSlot->removeWidget(old);
        old->hide();
        // Deletion waits for the event loop, so a signal handler of the old editor that is still
        // running can finish; hiding it makes it vanish from the page at once.
        old->deleteLater();
    }
    // Clearing both pointers before one is set again keeps the rule that a single editor is
    // current, which render() uses to choose whose validity to ask for.
    m_durationInput = nullptr;
    m_partsField = nullptr;

    WizardCubit *cubit = m_context.cubit;
    QWidget *editor = nullptr;
    if (byDuration) {
        m_editorHeading->setText(tr("Split every"));
        // Split by size alone, the clips are at most the whole file long until a length is typed.
        const microseconds shown = state.splitConfig.isBySizeAlone() && state.mediaFile
                                       ? ceil<seconds>(state.mediaFile->duration)
                                       : state.splitConfig.segmentDuration.value_or(seconds(20));
        // For a file of 90.4 s split by size alone the fields start at 91 s, as rounding down
        // would fall short of the whole file. With no length stored they start at 20 s.
        m_durationInput = new DurationInput(
            shown,
            [cubit](microseconds d) {
                if (cubit) cubit->setSplitDuration(d);
            },
            m_frame->body());
        editor = m_durationInput;
        connect(m_durationInput, &DurationInput::validityChanged, this, [this] { rerender(); });
    } else {
        m_editorHeading->setText(tr("Number of parts"));
        m_partsField = new PartsCountField(
            state.splitConfig.partCount,
            [cubit](qint64 n) {
                if (cubit) cubit->setSplitParts(n);
            },
            m_frame->body());
        editor = m_partsField;
        connect(m_partsField, &PartsCountField::validityChanged, this, [this] { rerender(); });
    }
    m_editorSlot->addWidget(editor);
    // Keep the reading order of the Tab chain: cards, then the editor's fields, then the bottom bar.
    QList<QWidget *> chain{m_durationCard, m_partsCard};
    if (m_durationInput)
        chain << m_durationInput->hoursField() << m_durationInput->minutesField() << m_durationInput->secondsField();
    else
        chain << m_partsField->field();
    chain << m_cutMode << m_maxSize->sizeSwitch() << m_maxSize->megabytes() << m_naturalBreaks->breaksSwitch() << m_naturalBreaks->scenesSwitch()
          << m_naturalBreaks->cancelButton() << m_frame->backButton() << m_frame->primaryButton();
    // Qt puts newly created widgets at the end of the Tab chain, so the whole order is set again,
    // pair by pair, each time an editor is built.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    // Index 2 comes right after the two cards, which makes it the hours field or the parts field.
    // Adding a widget before the editor in the chain would shift it.
    if (hadFocus) chain[2]->setFocus();
}

void SplitConfigScreen::showCutPoints(const WizardState &state, const std::optional<CutPreview::Result> &cuts)
{
    // Both labels are reset first, so that each early return below leaves no text from an earlier
    // state on the page.
    m_cutPoints->hide();
    m_sparseWarning->hide();
    m_cutPoints->clear();
    if (!cuts || cuts->clips.isEmpty()) return;
    const int count = int(cuts->clips.size());
    if (state.splitConfig.exactCuts) {
        // A re-encode cuts where planned (or at the breaks chosen), key frames or not.
        m_cutPoints->setText((count == 1 ? tr("Exact cuts: %n clip, starting at %1", nullptr, count)
                                         : tr("Exact cuts: %n clips, starting at %1", nullptr, count))
                                 .arg(startsText(cuts->clips)));
        m_cutPoints->show();
        return;
    }
    // Start times are announced as key frame cuts only when the preview says they lie on key
    // frames; otherwise the label stays hidden.
    if (!cuts->onKeyframes) return;

    QString text = (count == 1 ? tr("Cut on keyframes: %n clip, starting at %1", nullptr, count)
                               : tr("Cut on keyframes: %n clips, starting at %1", nullptr, count))
                       .arg(startsText(cuts->clips));
    // With 12 clips requested and 9 possible, the text lists the 9 and adds that 12 were asked
    // for.
    if (cuts->clips.size() < cuts->requested.size())
        text += QLatin1Char(' ') + tr("(%1 asked for; the keyframes allow no more)").arg(cuts->requested.size());
    m_cutPoints->setText(text);
    m_cutPoints->show();

    // Repacks the preview's figures in the form cutsMoveFar() takes. The length of the first
    // requested clip serves as the planned length that the largest move is measured against.
    const CutPlanner::CutPlan plan{cuts->clips, cuts->requested.size(), cuts->largestMove};
    if (!CutPlanner::cutsMoveFar(plan, cuts->requested.first().duration)) return;
    // Floating-point seconds keep the tenths: a move of 2,340,000 µs is shown as 2.3 s, where a
    // cast to whole seconds would give 2.
    const double movedSeconds = duration<double>(cuts->largestMove).count();
    m_sparseWarning->setText(
        tr("Keyframes in this file are far apart for clips this short: some cuts move by more than a tenth of a "
           "clip's length, by up to %1 s, so copied clips will vary in length. Choose \"Exact cuts (re-encode)\" "
           "for clips of the planned length.")
            .arg(QString::number(movedSeconds, 'f', 1)));
    m_sparseWarning->show();
}

void SplitConfigScreen::showTimeline(const WizardState &state, const std::optional<CutPreview::Result> &cuts)
{
    m_timelineSection->setVisible(state.mediaFile.has_value());
    if (!state.mediaFile) return;
    BreakTimeline::Content content;
    content.duration = state.mediaFile->duration;
    // True once a kind of break is switched on and the reading has delivered its breaks. With both
    // kinds off, breaks still held in the state are left out of the strip.
    const bool seeking = state.splitConfig.snapTo.any() && state.breakReading && state.breakReading->breaks;
    if (seeking) content.breaks = state.breakReading->breaks;
    // Key frames are drawn for exact cuts too, as the cutting mode is not consulted here.
    if (state.keyframeTimes) content.keyframes = *state.keyframeTimes;
    // When planning failed the strip is still filled, with the file's length and marks but no
    // cuts.
    if (cuts) {
        for (const CutPlanner::SnappedCut &cut : cuts->cuts) {
            // Without breaks to seek, a cut that stays put was simply planned there.
            const QString why = seeking || cut.reason != CutPlanner::SnappedCut::Reason::asPlanned
                                    ? CutPlanner::reasonText(cut)
                                    : tr("cut as planned");
            content.cuts.append({cut.planned, cut.chosen, why});
        }
    }
    m_timeline->setContent(content);
}

// Empty whenever the label is hidden, because showCutPoints() clears the text as well as hiding
// it.
QString SplitConfigScreen::cutPointsText() const
{
    return m_cutPoints->text();
}

QString SplitConfigScreen::previewText() const
{
    return m_preview->text();
}
