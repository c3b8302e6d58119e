#include "presentation/output_config/output_config_screen.h"

#include "core/await_future.h"
#include "core/paths.h"
#include "presentation/output_config/clip_names_section.h"
#include "presentation/output_config/config_summary.h"
#include "presentation/shared/widgets/busy_spinner.h"
#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/page_stack.h"
#include "presentation/shared/render_when_shown.h"
#include "presentation/shared/theme.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/page_frame.h"
#include "wizard/wizard_cubit.h"

#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

OutputConfigScreen::OutputConfigScreen(const ScreenContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildFolder(column);
    column->addSpacing(32);
    WizardCubit *controller = m_context.controller();
    m_names = new ClipNamesSection([controller](const QString &nameTemplate, bool padNumbers) {
        controller->setClipNames(nameTemplate, padNumbers);
    });
    column->addWidget(m_names);
    column->addSpacing(32);
    buildReview(column);

    m_frame = new PageFrame(tr("Output & Review"), body, this);
    m_frame->setBackVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    buildStartNotes();

    connect(m_browse, &QPushButton::clicked, this, &OutputConfigScreen::browse);
    connect(m_checkAgain, &QPushButton::clicked, this, &OutputConfigScreen::checkSpaceAgain);
    WizardCubit *cubit = m_context.controller();
    connect(m_resetDefaults, &QPushButton::clicked, cubit, [cubit] { cubit->resetToDefaults(); });
    RenderWhenShown::attach(this, cubit, [this](const WizardState &s) { render(s); });
}

// The folder with its Browse button, the example of the job folder and the disk space warning.
void OutputConfigScreen::buildFolder(QVBoxLayout *column)
{
    column->addWidget(PageParts::heading(tr("Output Folder")));
    column->addSpacing(8);
    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(12);
    m_folder = new ElidedLabel;
    m_folder->setObjectName(QStringLiteral("outputFolder"));
    m_browse = new QPushButton(tr("Browse"));
    m_browse->setProperty("variant", QStringLiteral("outlined"));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    column->addLayout(folderRow);

    m_example = new QLabel;
    m_example->setObjectName(QStringLiteral("exampleLine"));
    m_example->setProperty("role", QStringLiteral("muted"));
    m_example->setWordWrap(true);
    m_example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = m_example->font();
    small.setPixelSize(13);
    m_example->setFont(small);
    m_exampleBox = PageParts::spaced(m_example, 8);
    column->addWidget(m_exampleBox);

    m_warning = new QLabel;
    m_warning->setObjectName(QStringLiteral("diskSpaceWarning"));
    m_warning->setProperty("role", QStringLiteral("error"));
    m_warning->setWordWrap(true);
    // After space was freed elsewhere, the same folder can be measured again without leaving the page.
    m_checkAgain = new QPushButton(tr("Check again"));
    m_checkAgain->setProperty("variant", QStringLiteral("outlined"));
    auto *warningRow = new QWidget;
    auto *warningLayout = new QHBoxLayout(warningRow);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    warningLayout->setSpacing(12);
    warningLayout->addWidget(m_warning, 1);
    warningLayout->addWidget(m_checkAgain, 0, Qt::AlignTop);
    m_warningBox = PageParts::spaced(warningRow, 12);
    column->addWidget(m_warningBox);
}

// The summary of every setting, with the way back to the defaults.
void OutputConfigScreen::buildReview(QVBoxLayout *column)
{
    auto *reviewRow = new QHBoxLayout;
    reviewRow->setContentsMargins(0, 0, 0, 0);
    reviewRow->addWidget(PageParts::heading(tr("Review")), 1);
    m_resetDefaults = new QPushButton(tr("Reset to defaults"));
    m_resetDefaults->setProperty("variant", QStringLiteral("outlined"));
    m_resetDefaults->setToolTip(tr("Every setting back to how the app first starts, the output folder unset"));
    reviewRow->addWidget(m_resetDefaults);
    column->addLayout(reviewRow);
    column->addSpacing(8);
    m_summary = new ConfigSummary;
    column->addWidget(m_summary);
}

// Beside the start button: that the run is being prepared, or why it cannot start.
void OutputConfigScreen::buildStartNotes()
{
    // Shown while the controller prepares the run (a batch probes every file first).
    m_busy = new BusySpinner(20, 2);
    m_busy->setObjectName(QStringLiteral("startBusy"));
    m_busy->setColor(Theme::colors(Theme::isDark()).primary);
    m_busy->hide();
    m_frame->addAction(m_busy);
    m_startBlocked = new QLabel;
    m_startBlocked->setObjectName(QStringLiteral("startBlocked"));
    m_startBlocked->setProperty("role", QStringLiteral("error"));
    m_startBlocked->hide();
    m_frame->addAction(m_startBlocked);
}

QString OutputConfigScreen::exampleLine(const WizardState &state)
{
    const std::optional<QString> name = state.selectedFileName();
    if (!state.outputFolder || !name) return {};
    const QString &folder = *state.outputFolder;
    const QChar separator = Paths::separatorAfter(folder);
    // "<date>" stays literal: the real date is only known when the job starts.
    return tr("Files will be created in a dedicated subfolder for this job, e.g. %1")
        .arg(Paths::join(folder, Paths::stem(*name)) + QStringLiteral("_<date>") + separator);
}

QString OutputConfigScreen::summaryFileText(const WizardState &state)
{
    const std::optional<QString> name = state.selectedFileName();
    if (!name || !state.isBatchMode()) return name.value_or(QString());
    return tr("%1 (+%2 more)").arg(*name).arg(state.additionalFilePaths.size());
}

QString OutputConfigScreen::startBlockedText(const WizardState &state, bool namesProblem)
{
    if (state.diskSpaceWarning) return tr("Not enough free space");
    if (namesProblem) return tr("The file names need fixing");
    if (state.labelProblem()) return tr("The part label needs fixing");
    return {};
}

void OutputConfigScreen::render(const WizardState &state)
{
    m_folder->setFullText(state.outputFolder.value_or(tr("No folder selected")));

    const QString example = exampleLine(state);
    m_example->setText(example);
    m_exampleBox->setVisible(!example.isEmpty());

    m_warning->setText(state.diskSpaceWarning.value_or(QString()));
    m_warningBox->setVisible(state.diskSpaceWarning.has_value());

    // Worked out once: it plans the selected file's clips.
    const std::optional<QString> namesProblem = state.fileNamesProblem();
    m_names->render(state, namesProblem);
    const std::optional<QString> name = state.selectedFileName();
    m_summary->setValues(state, name ? std::optional<QString>(summaryFileText(state)) : std::nullopt);

    const QString label = state.isBatchMode() ? tr("PROCESS ALL") : tr("START SPLITTING");
    // Refused for want of space, the start stays off until the space is there (or another folder);
    // names or a label that cannot be made keep it off until they are mended.
    const QString blocked = startBlockedText(state, namesProblem.has_value());
    m_startBlocked->setText(blocked);
    m_startBlocked->setVisible(!blocked.isEmpty() && !m_starting);
    m_checkAgain->setEnabled(!m_starting);
    const bool ready = state.mediaFile.has_value() && state.outputFolder.has_value() && blocked.isEmpty();
    if (ready && !m_starting)
        m_frame->setPrimaryAction(label, [this] { start(); });
    else
        m_frame->setPrimaryAction(label, {});
}

void OutputConfigScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Left (Back) while the start still probes or measures: nothing may start with no screen to show it.
    // A minimised window hides its pages too, but that is not leaving the page.
    if (m_starting && !event->spontaneous() && m_context.controller()) m_context.controller()->cancelProcessing();
}

void OutputConfigScreen::browse()
{
    const std::optional<QString> folder = m_context.dialogs->selectFolder(this, QString());
    if (folder && !folder->isEmpty()) m_context.controller()->setOutputFolder(*folder);
}

void OutputConfigScreen::start()
{
    // A batch start probes every file first; presses meanwhile must not start a second run.
    if (m_starting) return;
    setStarting(true);

    QFuture<bool> answer;
    try {
        answer = m_context.controller()->startProcessing();
    } catch (...) {
        finishStart(false);
        return;
    }
    // An answer that arrives after the page was removed reaches nobody. A failure has been
    // reported by the controller already; the window shows it as a notice.
    awaitFuture(answer, this,
                [this](FutureOutcome<bool> outcome) { finishStart(!outcome.error && outcome.value.value_or(false)); });
}

void OutputConfigScreen::checkSpaceAgain()
{
    WizardCubit *cubit = m_context.controller();
    if (!cubit || m_starting) return;
    setStarting(true);
    QFuture<bool> answer;
    try {
        answer = cubit->recheckDiskSpace();
    } catch (...) {
        setStarting(false);
        return;
    }
    // A failure to measure reaches the window as a notice from the controller.
    awaitFuture(answer, this, [this](FutureOutcome<bool>) { setStarting(false); });
}

void OutputConfigScreen::finishStart(bool started)
{
    setStarting(false);
    // Only while this page is still on the stack: it may have been closed during a long batch probe.
    if (started && m_context.stack && m_context.stack->indexOf(this) >= 0)
        emit navigationRequested(ScreenId::processing);
}

void OutputConfigScreen::setStarting(bool starting)
{
    m_starting = starting;
    m_busy->setVisible(starting);
    m_browse->setEnabled(!starting);
    if (starting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    render(m_context.controller()->state());
}
