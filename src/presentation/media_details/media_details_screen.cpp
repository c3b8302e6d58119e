#include "presentation/media_details/media_details_screen.h"

#include "presentation/shared/widgets/page_frame.h"

#include "core/format_utils.h"
#include "core/paths.h"
#include "presentation/media_details/media_info_row.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/render_when_shown.h"
#include "presentation/shared/screen_factory.h"
#include "wizard/wizard_cubit.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kDash = QStringLiteral("—");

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

    if (m_context.cubit) {
        RenderWhenShown::attach(this, m_context.cubit, [this](const WizardState &s) { render(s); });
    } else {
        render(WizardState{});
    }
}

void MediaDetailsScreen::render(const WizardState &state)
{
    const bool batch = state.isBatchMode();
    m_batchNote->setVisible(batch);
    m_batchGap->setVisible(batch);
    // Shown only for a batch, so always two files or more.
    m_batchText->setText(tr("%n files selected — the same split and watermark settings will apply to all of them. "
                            "Details below are for the first file only.",
                            nullptr, int(state.totalFileCount())));

    QStringList skipped;
    for (const SkippedFile &file : state.skippedFiles)
        skipped << tr("Skipped: %1 — %2").arg(Paths::fileName(file.path), file.reason);
    m_skipped->setText(skipped.join(QLatin1Char('\n')));
    m_skipped->setVisible(!skipped.isEmpty());

    const QString pending = tr("Pending analysis");
    const std::optional<MediaFile> &media = state.mediaFile;
    const bool video = media && media->hasVideo();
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

    if (state.selectedFilePath) {
        m_frame->setPrimaryAction(tr("Continue"), [this] {
            if (m_context.stack) m_context.stack->push(ScreenFactory::create(ScreenId::splitConfig, m_context));
        });
    } else {
        m_frame->setPrimaryAction(tr("Continue"), {});
    }
}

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

QString MediaDetailsScreen::skippedText() const
{
    return m_skipped->isHidden() ? QString() : m_skipped->text();
}

QString MediaDetailsScreen::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}
