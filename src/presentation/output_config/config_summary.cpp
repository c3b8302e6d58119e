/*
 * Turns the wizard state into the texts of a card of label and value rows. The constructor creates
 * the rows once through row(), and setValues() refills them for each state it is given, keeping
 * none of that state. The texts come from static functions that depend on their arguments alone.
 * Cutting, clips and limits all ask reencodeNeeds(): an empty list with exactCuts off means the
 * clips are copied, which changes both the clip count and the wording. Clip counts are planned
 * afresh through SplitService on each call, and an exception from planClips() is caught where it
 * is called.
 */
#include "presentation/output_config/config_summary.h"

#include "core/format_utils.h"
#include "data/plan/clip_names.h"
#include "data/plan/cut_planner.h"
#include "data/plan/frame_filter_builder.h"
#include "data/plan/job_planner.h"
#include "data/plan/split_service.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <chrono>
#include <cmath>
#include <limits>

namespace {

constexpr int kLabelWidth = 100;

} // namespace

ConfigSummary::ConfigSummary(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("card"));
    // The grid has to be installed on the card before the first row() call, because row() fetches
    // it back through layout().
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(0);
    // Rows get their distance from the 4 px margins inside the labels, so a hidden row takes its
    // gap with it.
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);
    m_file = row(tr("File"));
    m_split = row(tr("Split"));
    m_cutting = row(tr("Cutting"));
    m_clips = row(tr("Clips"));
    m_limits = row(tr("Limits"));
    m_limits->setObjectName(QStringLiteral("limitsSummary"));
    m_frame = row(tr("Frame Size"));
    m_watermark = row(tr("Watermark"));
    m_partNumber = row(tr("Part Number"));
    m_captions = row(tr("Captions"));
    m_captions->setObjectName(QStringLiteral("captionsSummary"));
    // An empty state gives each row its starting text and hides the captions row until a state
    // turns captions on.
    setValues(WizardState{}, std::nullopt);
}

void ConfigSummary::setValues(const WizardState &state, const std::optional<QString> &fileText)
{
    m_file->setText(fileText.value_or(QStringLiteral("—")));
    m_split->setText(splitText(state.splitConfig));
    m_cutting->setText(cuttingText(state));
    const QString clips = clipsText(state);
    m_clips->setText(clips.isEmpty() ? QStringLiteral("—") : clips);
    m_limits->setText(limitsText(state));
    m_frame->setText(frameText(state.frameConfig));
    m_watermark->setText(watermarkText(state.watermarkConfig));
    m_partNumber->setText(partNumberText(state));
    // Only a picture gets captions; the row stays away while there are none to burn in.
    const bool captions = state.captionConfig.enabled() && (!state.mediaFile || state.mediaFile->hasVideo());
    // The text is cleared along with hiding the row, since value() reads hidden rows too and would
    // otherwise return an outdated caption text.
    m_captions->setText(captions ? captionText(state.captionConfig) : QString());
    setRowVisible(m_captions, captions);
}

// Walks the name column and compares displayed texts, so the label has to be passed as translated.
// Both cells are dereferenced without a null check: this relies on row() filling column 0 and
// column 1 of each row with no gaps.
QString ConfigSummary::value(const QString &label) const
{
    const auto *grid = static_cast<QGridLayout *>(layout());
    for (int r = 0; r < grid->rowCount(); ++r) {
        const auto *name = qobject_cast<QLabel *>(grid->itemAtPosition(r, 0)->widget());
        if (name && name->text() == label) return qobject_cast<QLabel *>(grid->itemAtPosition(r, 1)->widget())->text();
    }
    return {};
}

QString ConfigSummary::splitText(const SplitConfig &split)
{
    QString text;
    // The size-only case is tested first because it overrides whatever method is set; the byte
    // limit itself is added further down, giving for example "By size, no clip over 16 MB".
    if (split.isBySizeAlone()) {
        text = tr("By size");
    } else if (split.method == SplitMethod::byDuration) {
        // Always whole seconds, however long: five minutes read "Every 300s".
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            split.segmentDuration.value_or(std::chrono::microseconds(0)));
        text = tr("Every %1s").arg(seconds.count());
    } else {
        // A part count that is not set reads as 0 parts.
        const int parts = int(split.partCount.value_or(0));
        // Singular and plural are separate source texts because, with no translation loaded, tr()
        // just puts the number in for %n and does not pick a form.
        text = parts == 1 ? tr("%n part", nullptr, parts) : tr("%n parts", nullptr, parts);
    }
    // A preset's longest clip holds whatever the split asks for.
    if (split.maxClipLength)
        text = tr("%1, no clip over %2s")
                   .arg(text)
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(*split.maxClipLength).count());
    // Both limits can apply, and this one wraps the text built so far: "3 parts", then "3 parts,
    // no clip over 60s", then the size after that.
    if (split.maxClipBytes) text = tr("%1, no clip over %2").arg(text, FormatUtils::decimalBytes(*split.maxClipBytes));
    return text;
}

QString ConfigSummary::limitsText(const WizardState &state)
{
    const SplitConfig &split = state.splitConfig;
    QStringList lines;
    if (split.maxClipLength) {
        // Every plan keeps to the longest clip, cutting again where it must; a copy that cannot is
        // refused by the run with its reason.
        lines << tr("Every clip ≤ %1 s ✔").arg(std::chrono::duration_cast<std::chrono::seconds>(*split.maxClipLength).count());
    }
    if (split.maxClipBytes) {
        const QString limit = FormatUtils::decimalBytes(*split.maxClipBytes);
        qsizetype over = 0;
        // With a copy no encoder can hold the size down, so only then are the planned clips
        // measured against the limit.
        const bool copies = !split.exactCuts && reencodeNeeds(state).isEmpty();
        // The duration test also guards the division below against zero.
        if (copies && state.mediaFile && state.mediaFile->duration.count() > 0 && !split.isBySizeAlone()) {
            // A copy's clip holds about its share of the source's bytes.
            const double bytesPerSecond =
                double(state.mediaFile->sizeBytes) / (double(state.mediaFile->duration.count()) / 1e6);
            try {
                for (const ClipSpec &clip : SplitService().planClips(split, *state.mediaFile)) {
                    // Durations are in microseconds, hence the 1e6. A source of 100,000,000 bytes
                    // lasting 100 s gives 1,000,000 bytes per second; under a limit of 16,000,000
                    // a 20 s clip is estimated at 20,000,000 and counted, while a 16 s clip lands
                    // exactly on the limit and is not.
                    if (bytesPerSecond * double(clip.duration.count()) / 1e6 > double(*split.maxClipBytes)) ++over;
                }
            } catch (const std::exception &) {
            }
        }
        if (over > 0)
            lines << (over == 1 ? tr("%n clip would be over %1: it will be cut shorter", nullptr, int(over))
                                : tr("%n clips would be over %1: they will be cut shorter", nullptr, int(over)))
                         .arg(limit);
        else if (copies)
            lines << tr("Every clip ≤ %1 ✔").arg(limit);
        else
            lines << tr("Every clip ≤ %1 ✔: the encoder's rate is held to it").arg(limit);
    }
    return lines.isEmpty() ? tr("None") : lines.join(QLatin1Char('\n'));
}

QString ConfigSummary::frameText(const FrameConfig &frame)
{
    QString text;
    switch (frame.mode) {
    // Returns at once, so the blurred background is not mentioned when the frame keeps its
    // original size.
    case FrameSizeMode::original: return tr("Original (no resize)");
    case FrameSizeMode::instagramReel: text = tr("Instagram Reel (1080 × 1920)"); break;
    case FrameSizeMode::manual: {
        // The size the clips really get: encoders round odd sides up to even.
        const QSize size = FrameFilterBuilder::encodedFrameSize(QSize(int(frame.manualWidth), int(frame.manualHeight)));
        text = tr("Manual (%1 × %2)").arg(size.width()).arg(size.height());
        break;
    }
    }
    if (frame.background == FrameBackground::blurred) text += tr(", blurred background");
    return text;
}

QString ConfigSummary::watermarkText(const WatermarkConfig &watermark)
{
    if (!watermark.enabled) return tr("Disabled");
    // std::llround rounds halves away from zero: 0.125 reads 13 %.
    const QString type = watermark.type == WatermarkType::image ? tr("Image watermark") : tr("Text watermark");
    // The two-argument arg() fills %1 and %2 and leaves %3 for the rounded opacity; the last % has
    // no digit after it and stays as the percent sign.
    return tr("%1, %2, %3 %").arg(type, positionText(watermark.position)).arg(std::llround(watermark.opacity * 100.0));
}

QString ConfigSummary::positionText(WatermarkPosition position)
{
    switch (position) {
    case WatermarkPosition::topLeft: return tr("top left");
    case WatermarkPosition::topCenter: return tr("top centre");
    case WatermarkPosition::topRight: return tr("top right");
    case WatermarkPosition::centerLeft: return tr("centre left");
    case WatermarkPosition::center: return tr("centre");
    case WatermarkPosition::centerRight: return tr("centre right");
    case WatermarkPosition::bottomLeft: return tr("bottom left");
    case WatermarkPosition::bottomCenter: return tr("bottom centre");
    case WatermarkPosition::bottomRight: return tr("bottom right");
    }
    // Reached only by a value outside the enumerators; with no default case, the compiler can warn
    // when a new position is not handled above.
    return {};
}

QString ConfigSummary::captionText(const CaptionConfig &captions)
{
    switch (captions.source) {
    case CaptionSource::off: return tr("Off");
    case CaptionSource::file:
        // Both arguments go in with one arg() call, so a file name that itself contains "%2" is
        // not filled in by the style.
        return tr("%1, %2").arg(QFileInfo(captions.filePath).fileName(), captionStyleText(captions.style));
    case CaptionSource::track: return tr("track %1, %2").arg(captions.track).arg(captionStyleText(captions.style));
    }
    return {};
}

QString ConfigSummary::captionStyleText(CaptionStyle style)
{
    switch (style) {
    case CaptionStyle::reel: return tr("Reel");
    case CaptionStyle::classic: return tr("Classic");
    case CaptionStyle::asInFile: return tr("As in the file");
    }
    return {};
}

QStringList ConfigSummary::reencodeNeeds(const WizardState &state)
{
    // What the run itself decides: drawing on or reframing a picture re-encodes it, and then
    // every cut is exact whatever was chosen on the split step. A sound alone gets none of them.
    QStringList needs;
    // This comes before the format check as well, so a file without video reports no need even
    // when a preset asks for a clip format.
    if (state.mediaFile && !state.mediaFile->hasVideo()) return needs;
    if (state.frameConfig.mode != FrameSizeMode::original) needs << tr("the frame size");
    if (state.watermarkConfig.enabled) needs << tr("the watermark");
    if (state.partLabelConfig.enabled) needs << tr("the part numbers");
    if (state.captionConfig.enabled()) needs << tr("the captions");
    const std::optional<ClipFormat> &format = state.splitConfig.clipFormat;
    // The format can be compared only with a file that has been read; until then it adds no need.
    if (format && state.mediaFile && !JobPlanner::fitsFormat(*state.mediaFile, *format))
        needs << tr("the preset's H.264 and AAC");
    return needs;
}

QString ConfigSummary::cuttingText(const WizardState &state)
{
    QStringList needs = reencodeNeeds(state);
    // Needs are looked at before exactCuts, so when both apply the text gives the reason for the
    // re-encode.
    if (!needs.isEmpty()) {
        const QString last = needs.takeLast();
        // The last need was already taken off, so an empty list here means there was just one.
        // Three needs read "the frame size, the watermark and the captions".
        const QString listed = needs.isEmpty() ? last : tr("%1 and %2").arg(needs.join(QStringLiteral(", ")), last);
        return tr("Exact cuts (re-encode, needed for %1)").arg(listed);
    }
    if (state.splitConfig.exactCuts) return tr("Exact cuts (re-encode)");
    return tr("Cut on keyframes (fast, lossless)");
}

QString ConfigSummary::clipsText(const WizardState &state)
{
    if (!state.mediaFile || state.mediaFile->duration.count() <= 0) return {};
    QList<ClipSpec> clips;
    try {
        clips = SplitService().planClips(state.splitConfig, *state.mediaFile);
    } catch (const std::exception &) {
        return {};
    }
    qsizetype count = clips.size();
    // A copy cuts on key frames, which may allow fewer clips than asked for: the same planner as the run.
    const bool copies = !state.splitConfig.exactCuts && reencodeNeeds(state).isEmpty();
    // Key frames matter only to a copy. When they are not known yet, or the clips are re-encoded,
    // the planned count stands.
    if (copies && !clips.isEmpty() && state.keyframeTimes && !state.keyframeTimes->isEmpty())
        count = CutPlanner::plan(clips, *state.keyframeTimes, state.mediaFile->duration,
                                 state.splitConfig.maxClipLength)
                    .clips.size();
    // tr() takes an int for %n, so a larger count is capped instead of wrapping round.
    const int n = int(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    const QString text = n == 1 ? tr("%n clip", nullptr, n) : tr("%n clips", nullptr, n);
    if (!state.isBatchMode()) return text;
    // The other files were read when picked: once all have answered, the batch's total. Their key
    // frames are read only by the run, so a copy's count may still come out lower.
    qsizetype total = count;
    // Starts at 1 for the selected file, whose clips are already in the total.
    qsizetype files = 1;
    for (const BatchFile &file : state.batchFiles) {
        // A single unread file is enough to hold back the total, as a partial sum would look
        // final.
        if (!file.isRead()) return tr("%1 from the first file; the others by their own length").arg(text);
        if (!file.media || file.media->duration.count() <= 0) continue;
        try {
            // The sum comes before the file count, so when planning throws neither changes. With 3
            // clips from the selected file and 4 and 5 from two others this reads "12 clips from 3
            // files"; if the last cannot be planned, "7 clips from 2 files".
            total += SplitService().planClips(state.splitConfig, *file.media).size();
            ++files;
        } catch (const std::exception &) {
        }
    }
    const int all = int(std::min<qsizetype>(total, std::numeric_limits<int>::max()));
    const QString clipsInAll = all == 1 ? tr("%n clip", nullptr, all) : tr("%n clips", nullptr, all);
    const int fileCount = int(files);
    // tr() replaces %n with the file count first, and arg() then puts the clip text in for %1.
    return fileCount == 1 ? tr("%1 from %n file", nullptr, fileCount).arg(clipsInAll)
                          : tr("%1 from %n files", nullptr, fileCount).arg(clipsInAll);
}

QString ConfigSummary::partNumberText(const WizardState &state)
{
    const PartLabelConfig &label = state.partLabelConfig;
    if (!label.enabled) return tr("Disabled");
    // Stands in for the clip count when no file is read or planning fails, matching the two sample
    // labels.
    qint64 total = 2;
    try {
        if (state.mediaFile) total = std::max<qint64>(1, SplitService().planClips(state.splitConfig, *state.mediaFile).size());
    } catch (const std::exception &) {
    }
    return tr("Enabled (\"%1\", \"%2\", ...)")
        .arg(ClipNames::labelText(label.text, 1, total), ClipNames::labelText(label.text, 2, total));
}

void ConfigSummary::setRowVisible(QLabel *value, bool visible)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    int r = 0, column = 0, rows = 0, columns = 0;
    // Looks the row up from the value label, which must be one that row() has put into this grid.
    grid->getItemPosition(grid->indexOf(value), &r, &column, &rows, &columns);
    if (QLayoutItem *name = grid->itemAtPosition(r, 0); name && name->widget()) name->widget()->setVisible(visible);
    value->setVisible(visible);
}

QLabel *ConfigSummary::row(const QString &label)
{
    auto *grid = static_cast<QGridLayout *>(layout());
    // An empty QGridLayout already reports one row, so the first call has to choose row 0 itself.
    // Going by rowCount() alone would leave row 0 empty, and value() would dereference a null item
    // there.
    const int r = grid->rowCount() == 1 && !grid->itemAtPosition(0, 0) ? 0 : grid->rowCount();
    auto *name = new QLabel(label, this);
    name->setProperty("role", QStringLiteral("muted"));
    name->setFixedWidth(kLabelWidth);
    name->setContentsMargins(0, 4, 0, 4);
    auto *value = new QLabel(this);
    value->setWordWrap(true);
    value->setContentsMargins(0, 4, 0, 4);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Aligned to the top so the name stays beside the first line when the value wraps or holds
    // several lines, as the limits can.
    grid->addWidget(name, r, 0, Qt::AlignTop);
    grid->addWidget(value, r, 1);
    return value;
}
