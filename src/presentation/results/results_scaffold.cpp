/*
 * Lays out the end page of a run: outcome icon, summary, optional details, ZIP lines and three
 * buttons. The constructor builds the parts and connects the buttons; the owner then fills the
 * page through setOutcome, setContent and setZipError, which do not depend on each other's order.
 * The first two buttons run callbacks stored by setContent, while the third only emits a signal. A
 * timer turns a spinner on the ZIP button while packing goes on.
 */
#include "presentation/results/results_scaffold.h"

#include "presentation/shared/widgets/busy_spinner.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/shared/widgets/icons.h"
#include "presentation/shared/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCheckSize = 56;
constexpr int kIconSize = 18;
constexpr int kSpinnerSize = 16;
constexpr int kSpinnerLine = 2;
constexpr qreal kRatio = 2.0;

} // namespace

ResultsScaffold::ResultsScaffold(QWidget *parent) : QWidget(parent), m_spinnerTimer(new QTimer(this))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The build helpers create the labels and buttons, so they have to run before the connections
    // below use them.
    buildOutcome(column);
    buildZipLines(column);
    column->addSpacing(32);
    column->addLayout(buildActions());

    m_frame = new PageFrame(tr("Completed"), content, this);
    m_frame->setBodyCentred(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    // Each tick turns the spinner by 12 degrees, so a full turn takes 30 ticks, or 1.2 seconds.
    m_spinnerTimer->setInterval(40);
    connect(m_spinnerTimer, &QTimer::timeout, this, &ResultsScaffold::turnSpinner);
    // The actions run from copies: running one may set new content, which replaces them.
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        // An empty action is skipped, as std::function would throw if it were called.
        if (const Action action = m_openFolderAction) action();
    });
    connect(m_createZip, &QPushButton::clicked, this, [this] {
        if (const Action action = m_createZipAction) action();
    });
    connect(m_startNewJob, &QPushButton::clicked, this, &ResultsScaffold::startNewJobRequested);
}

// The check mark, the summary and the details under it.
void ResultsScaffold::buildOutcome(QVBoxLayout *column)
{
    m_check = new QLabel;
    m_check->setObjectName(QStringLiteral("outcomeIcon"));
    m_check->setPixmap(Icons::checkCircle(kCheckSize, Theme::colors(Theme::isDark()).primary, kRatio));
    m_check->setAccessibleName(tr("Completed"));
    // The fixed size keeps the layout still when another outcome swaps the icon.
    m_check->setFixedSize(kCheckSize, kCheckSize);
    column->addWidget(m_check, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    // Takes the focus only when the ZIP button gives it up and nothing else can hold it.
    m_summary->setFocusPolicy(Qt::NoFocus);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setWordWrap(true);
    QFont big = m_summary->font();
    big.setPixelSize(18);
    big.setWeight(QFont::DemiBold);
    m_summary->setFont(big);
    column->addWidget(m_summary);

    auto *detailsHolder = new QWidget;
    m_detailsLayout = new QVBoxLayout(detailsHolder);
    m_detailsLayout->setContentsMargins(0, 0, 0, 0);
    // Full width, so that wrapped lines get the height they need (a centred item gets its one-line hint).
    m_detailsBox = PageParts::spaced(detailsHolder, 16, Qt::Alignment());
    m_detailsBox->hide();
    column->addWidget(m_detailsBox);
}

// The last ZIP's path and why a ZIP was not written.
void ResultsScaffold::buildZipLines(QVBoxLayout *column)
{
    m_zipLine = new QLabel;
    m_zipLine->setObjectName(QStringLiteral("zipLine"));
    m_zipLine->setProperty("role", QStringLiteral("muted"));
    m_zipLine->setAlignment(Qt::AlignCenter);
    m_zipLine->setWordWrap(true);
    m_zipLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_zipBox = PageParts::spaced(m_zipLine, 8, Qt::Alignment());
    m_zipBox->hide();
    column->addWidget(m_zipBox);

    m_zipError = new QLabel;
    m_zipError->setObjectName(QStringLiteral("zipError"));
    m_zipError->setProperty("role", QStringLiteral("error"));
    m_zipError->setAlignment(Qt::AlignCenter);
    m_zipError->setWordWrap(true);
    m_zipError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_zipError->hide();
    column->addWidget(m_zipError);
}

// The returned layout has no parent yet; the caller must add it to another layout, which then owns
// it and places the buttons in the page. The stretches at both ends keep the buttons centred.
QHBoxLayout *ResultsScaffold::buildActions()
{
    const ThemeColors colors = Theme::colors(Theme::isDark());
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_openFolder = new QPushButton(QIcon(Icons::folder(kIconSize, colors.primary, kRatio)), tr("Open Output Folder"));
    m_openFolder->setProperty("variant", QStringLiteral("outlined"));
    m_createZip = new QPushButton(QIcon(Icons::storageBox(kIconSize, colors.primary, kRatio)), tr("Create ZIP"));
    m_createZip->setProperty("variant", QStringLiteral("outlined"));
    m_startNewJob = new QPushButton(QIcon(Icons::plus(kIconSize, colors.onPrimary, kRatio)), tr("Start New Job"));
    m_startNewJob->setProperty("variant", QStringLiteral("filled"));
    for (QPushButton *button : {m_openFolder, m_createZip, m_startNewJob})
        button->setIconSize(QSize(kIconSize, kIconSize));
    buttons->addStretch(1);
    buttons->addWidget(m_openFolder);
    buttons->addWidget(m_createZip);
    buttons->addWidget(m_startNewJob);
    buttons->addStretch(1);
    return buttons;
}

// Changes icon, accessible name and title together, since the pixmap alone tells a screen reader
// nothing. An unchanged outcome returns early and repaints nothing.
void ResultsScaffold::setOutcome(Outcome outcome)
{
    if (outcome == m_outcome) return;
    m_outcome = outcome;
    const ThemeColors colors = Theme::colors(Theme::isDark());
    switch (outcome) {
    case Outcome::success:
        m_check->setPixmap(Icons::checkCircle(kCheckSize, colors.primary, kRatio));
        m_check->setAccessibleName(tr("Completed"));
        m_frame->setTitle(tr("Completed"));
        break;
    case Outcome::partial:
        m_check->setPixmap(Icons::alertCircle(kCheckSize, colors.warning, kRatio));
        m_check->setAccessibleName(tr("Finished with failures"));
        m_frame->setTitle(tr("Finished with failures"));
        break;
    case Outcome::failure:
        m_check->setPixmap(Icons::alertCircle(kCheckSize, colors.error, kRatio));
        m_check->setAccessibleName(tr("Failed"));
        m_frame->setTitle(tr("Failed"));
        break;
    }
}

// An empty reason clears the message and hides its line.
void ResultsScaffold::setZipError(const QString &reason)
{
    m_zipError->setText(reason);
    m_zipError->setVisible(!reason.isEmpty());
}

// Replaces everything but the outcome and the ZIP error, and may be called repeatedly during
// packing. The page owns the details widget and deletes it on the next call, so each call needs a
// new widget or null for none; passing the current one again would use it after deletion.
void ResultsScaffold::setContent(const QString &summary, const std::optional<QString> &lastZipPath, bool zipping,
                                 Action openFolder, Action createZip, QWidget *details)
{
    m_summary->setText(summary);

    // Deleting the widget also takes it out of its layout.
    delete m_details;
    m_details = details;
    if (details) m_detailsLayout->addWidget(details);
    m_detailsBox->setVisible(details != nullptr);

    m_zipLine->setText(lastZipPath ? tr("ZIP created: %1").arg(*lastZipPath) : QString());
    m_zipBox->setVisible(lastZipPath.has_value());

    // An empty action means the step is unavailable, so it disables the button. This comes before
    // the focus handling below, which asks whether the folder button is enabled.
    m_openFolderAction = std::move(openFolder);
    m_openFolder->setEnabled(static_cast<bool>(m_openFolderAction));
    m_createZipAction = std::move(createZip);
    // A disabled button hands its focus to the next one, "Start New Job", where Enter would throw the results
    // away; keep the focus on a harmless place while packing and give it back afterwards.
    const bool zipEnabled = static_cast<bool>(m_createZipAction);
    // Checked before the button is disabled, because disabling it moves the focus away. The flag
    // records that the focus was taken from this button, so it is returned only in that case.
    if (!zipEnabled && m_createZip->hasFocus()) {
        m_zipFocusParked = true;
        if (m_openFolder->isEnabled())
            m_openFolder->setFocus(Qt::OtherFocusReason);
        else
            m_summary->setFocus(Qt::OtherFocusReason);
    }
    m_createZip->setEnabled(zipEnabled);
    if (zipEnabled && m_zipFocusParked) {
        m_zipFocusParked = false;
        const QWidget *focus = QApplication::focusWidget();
        // The focus goes back only if it is nowhere or still where it was parked; a user who has
        // since moved to another control keeps their place.
        if (!focus || focus == m_openFolder || focus == m_summary) m_createZip->setFocus(Qt::OtherFocusReason);
    }

    // The running timer doubles as the mark that the spinner is showing. Repeated calls with
    // zipping set therefore change nothing here, and the button is restored only after a spinner
    // was started.
    if (zipping && !m_spinnerTimer->isActive()) {
        m_createZip->setText(tr("Zipping…"));
        m_createZip->setIconSize(QSize(kSpinnerSize, kSpinnerSize));
        // Draws the first frame now, as the timer's first tick comes only after a full interval.
        turnSpinner();
        m_spinnerTimer->start();
    } else if (!zipping && m_spinnerTimer->isActive()) {
        // Stopped first, so no further tick replaces the box icon set below.
        m_spinnerTimer->stop();
        m_createZip->setText(tr("Create ZIP"));
        m_createZip->setIconSize(QSize(kIconSize, kIconSize));
        m_createZip->setIcon(QIcon(Icons::storageBox(kIconSize, Theme::colors(Theme::isDark()).primary, kRatio)));
    }
}

void ResultsScaffold::turnSpinner()
{
    // Wraps to stay below 360: 348 is followed by 0. The angle is kept between runs, so a new
    // spinner goes on from where the last one stopped.
    m_spinnerAngle = (m_spinnerAngle + 12) % 360;
    const ThemeColors colors = Theme::colors(Theme::isDark());
    const QPixmap frame = BusySpinner::frame(kSpinnerSize, kSpinnerLine, m_spinnerAngle, colors.primary);
    // The button is disabled while zipping; the spinner keeps its colour all the same.
    QIcon icon;
    // Given only a normal pixmap, QIcon would derive a greyed one for the disabled state, so the
    // same frame is set for both.
    icon.addPixmap(frame, QIcon::Normal);
    icon.addPixmap(frame, QIcon::Disabled);
    m_createZip->setIcon(icon);
}
