/*
 * Shows what the wizard state holds about the selected files: a card of details for the first one,
 * a note and a list for a batch, and the files that were skipped. The constructor builds the
 * widgets once and render refills them from a WizardState; with a cubit it is handed to
 * RenderWhenShown as the callback, otherwise it runs once on an empty state. Only the batch list
 * creates and deletes labels later, in listBatchFiles. The text accessors read back from the
 * widgets and give an empty result for a hidden part.
 */
#include "presentation/media_details/media_details_screen.h"

#include "presentation/shared/widgets/page_frame.h"

#include "core/format_utils.h"
#include "core/paths.h"
#include "presentation/media_details/media_info_row.h"
#include "presentation/shared/render_when_shown.h"
#include "wizard/wizard_cubit.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kDash = QStringLiteral("—");

// Both cards carry the same object name, so only the "highlight" property tells the batch note
// from the details card.
QFrame *card(QWidget *parent, bool highlighted)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("card"));
    frame->setProperty("highlight", highlighted);
    return frame;
}

} // namespace

MediaDetailsScreen::MediaDetailsScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *pageBody = new QWidget;
    m_frame = new PageFrame(tr("Media Information"), pageBody, this);
    m_frame->setBackVisible(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    setObjectName(QStringLiteral("mediaDetailsScreen"));
    auto *column = new QVBoxLayout(pageBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_batchNote = card(pageBody, true);
    auto *noteLayout = new QVBoxLayout(m_batchNote);
    noteLayout->setContentsMargins(16, 12, 16, 12);
    m_batchText = new QLabel(m_batchNote);
    m_batchText->setWordWrap(true);
    noteLayout->addWidget(m_batchText);
    column->addWidget(m_batchNote);
    // The 16-pixel gap belongs to the note and disappears with it.
    m_batchGap = new QWidget(pageBody);
    m_batchGap->setFixedHeight(16);
    column->addWidget(m_batchGap);

    // Every file of a batch by name and length, the ones that cannot be cut flagged with the reason.
    m_files = new QWidget(pageBody);
    m_files->setObjectName(QStringLiteral("batchFiles"));
    auto *filesLayout = new QVBoxLayout(m_files);
    filesLayout->setContentsMargins(0, 0, 0, 16);
    filesLayout->setSpacing(2);
    column->addWidget(m_files);

    m_skipped = new QLabel(pageBody);
    m_skipped->setObjectName(QStringLiteral("skippedFiles"));
    m_skipped->setProperty("role", QStringLiteral("error"));
    m_skipped->setWordWrap(true);
    m_skipped->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_skipped->setContentsMargins(0, 0, 0, 16);
    column->addWidget(m_skipped);

    auto *info = card(pageBody, false);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(20, 14, 20, 14);
    infoLayout->setSpacing(0);
    // The order of these labels is a contract with render, which pairs its list of values with the
    // rows by index. A label added here needs a value at the same place there, or the rows show
    // the wrong values or the index runs past the end.
    for (const QString &label : {tr("File Name"), tr("File Size"), tr("Duration"), tr("Resolution"), tr("Video Codec"),
                                 tr("Audio Codec"), tr("Frame Rate")}) {
        auto *row = new MediaInfoRow(label, info);
        m_rows << row;
        infoLayout->addWidget(row);
    }
    m_error = new QLabel(info);
    m_error->setObjectName(QStringLiteral("mediaError"));
    m_error->setProperty("role", QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->setContentsMargins(0, 12, 0, 0);
    infoLayout->addWidget(m_error);
    column->addWidget(info);

    // Without a cubit no state will ever arrive, so an empty one is rendered once to put
    // placeholders in the rows and to set which parts are visible.
    if (m_context.cubit) {
        RenderWhenShown::attach(this, m_context.cubit, [this](const WizardState &s) { render(s); });
    } else {
        render(WizardState{});
    }
}

// Each call sets the text and visibility of every changing part in both directions, so nothing
// from an earlier state stays behind when a batch is followed by a single file or an error goes
// away.
void MediaDetailsScreen::render(const WizardState &state)
{
    const bool batch = state.isBatchMode();
    m_batchNote->setVisible(batch);
    m_batchGap->setVisible(batch);
    // Shown only for a batch, so always two files or more.
    m_batchText->setText(tr("%n files selected — the same split and watermark settings will apply to all of them. "
                            "Details below are for the first file only.",
                            nullptr, int(state.totalFileCount())));

    listBatchFiles(state);

    // Independent of batch mode: one accepted file picked together with a rejected notes.txt still
    // gives the line "Skipped: notes.txt — " followed by the reason.
    QStringList skipped;
    for (const SkippedFile &file : state.skippedFiles)
        skipped << tr("Skipped: %1 — %2").arg(Paths::fileName(file.path), file.reason);
    m_skipped->setText(skipped.join(QLatin1Char('\n')));
    m_skipped->setVisible(!skipped.isEmpty());

    const QString pending = tr("Pending analysis");
    const std::optional<MediaFile> &media = state.mediaFile;
    const bool video = media && media->hasVideo();
    // In the order of the labels in the constructor. Name and size come from the selection itself
    // and so appear before the probe has ended; the others wait for mediaFile, and each use of
    // media is guarded by a test of it. A 1920 by 1080 file at 30000/1001 frames per second reads
    // "1920 × 1080" and "29.97 FPS"; a sound file reads "Audio only" and a dash.
    const QStringList values{
        state.selectedFileName().value_or(kDash),
        state.selectedFileSizeBytes ? FormatUtils::bytes(*state.selectedFileSizeBytes) : kDash,
        media ? FormatUtils::duration(media->duration) : pending,
        !media ? pending
               : (video ? QString::number(media->width) + QStringLiteral(" × ") + QString::number(media->height)
                        : tr("Audio only")),
        media && media->videoCodec ? *media->videoCodec : pending,
        media && media->audioCodec ? *media->audioCodec : pending,
        !media ? pending : (video ? tr("%1 FPS").arg(QString::number(media->frameRate, 'f', 2)) : kDash),
    };
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setValue(values[i]);

    m_error->setText(state.mediaAnalysisError.value_or(QString()));
    m_error->setVisible(state.mediaAnalysisError.has_value());

    // Continue depends on a selected path alone, not on the probe, so the user may go on while the
    // analysis is still running or after it failed. With no selection an empty function replaces
    // any earlier action.
    if (state.selectedFilePath) {
        m_frame->setPrimaryAction(tr("Continue"), [this] { emit navigationRequested(ScreenId::presets); });
    } else {
        m_frame->setPrimaryAction(tr("Continue"), {});
    }
}

// Works out the wanted lines first and touches the labels only if their texts differ from
// m_fileLines. The first file's outcome lives in mediaFile and mediaAnalysisError, the others' in
// their own BatchFile entries, so the two are handled apart. Either way a problem wins over a
// duration, and a file with neither reads "reading…". Outside batch mode the list comes out empty.
void MediaDetailsScreen::listBatchFiles(const WizardState &state)
{
    struct Line {
        QString text;
        bool problem = false;
    };
    QList<Line> lines;
    if (state.isBatchMode() && state.selectedFilePath) {
        const QString first = Paths::fileName(*state.selectedFilePath);
        if (state.mediaAnalysisError)
            lines.append({tr("%1 — cannot be cut: %2").arg(first, *state.mediaAnalysisError), true});
        else
            lines.append({tr("%1 — %2").arg(first, state.mediaFile ? FormatUtils::duration(state.mediaFile->duration)
                                                                   : tr("reading…"))});
        for (const BatchFile &file : state.batchFiles) {
            const QString name = Paths::fileName(file.path);
            if (file.problem)
                lines.append({tr("%1 — cannot be cut: %2").arg(name, *file.problem), true});
            else
                lines.append({tr("%1 — %2").arg(name, file.media ? FormatUtils::duration(file.media->duration)
                                                                 : tr("reading…"))});
        }
    }
    // Comparing texts alone is enough: a problem line has its own wording, so a change of the flag
    // also changes the text.
    QStringList texts;
    for (const Line &line : lines)
        texts << line.text;
    // Has to come before the early return. On the first render without a batch both lists are
    // empty and therefore equal, and the container must still be hidden.
    m_files->setVisible(!lines.isEmpty());
    // Progress of the reads arrives one file at a time: only a change rebuilds the list.
    if (texts == m_fileLines) return;
    m_fileLines = texts;
    auto *layout = static_cast<QVBoxLayout *>(m_files->layout());
    // takeAt() hands over the layout item but leaves its widget alive as a child of m_files. Both
    // need deleting, the widget first, because it is reached through the item.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Line &line : lines) {
        auto *label = new QLabel(line.text, m_files);
        // The object name tells usable and unusable lines apart, and several labels share each
        // name.
        label->setObjectName(line.problem ? QStringLiteral("unusableFile") : QStringLiteral("batchFile"));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (line.problem) label->setProperty("role", QStringLiteral("error"));
        layout->addWidget(label);
    }
}

// isHidden() reports the widget's own flag as set by render, not whether the screen is on show, so
// this and the accessors below also work before the window appears.
QStringList MediaDetailsScreen::batchLines() const
{
    return m_files->isHidden() ? QStringList() : m_fileLines;
}

// Compares with the label as displayed, so in a translated interface the caller has to pass the
// translated text.
QString MediaDetailsScreen::rowValue(const QString &label) const
{
    for (const MediaInfoRow *row : m_rows) {
        if (row->label() == label) return row->value();
    }
    return QString();
}

QString MediaDetailsScreen::batchNote() const
{
    return m_batchNote->isHidden() ? QString() : m_batchText->text();
}

// The lines are joined by newlines, in the order of the state's skippedFiles.
QString MediaDetailsScreen::skippedText() const
{
    return m_skipped->isHidden() ? QString() : m_skipped->text();
}

QString MediaDetailsScreen::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}
