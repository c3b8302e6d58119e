/*
 * Shows two switches for the kinds of break and the state of a reading, and sends the user's
 * choices out through callbacks. A click stores nothing here; render writes the switches, the
 * progress and the text from the kinds and the reading it is given. The progress row is visible
 * only while a reading runs, whereas the text line also stays for its result or its problem.
 */
#include "presentation/split_config/natural_breaks_section.h"

#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/toggle_switch.h"
#include "wizard/wizard_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

NaturalBreaksSection::NaturalBreaksSection(KindsCallback onKinds, CancelCallback onCancel, QWidget *parent)
    : QWidget(parent), m_onKinds(std::move(onKinds))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_breaksSwitch = new ToggleSwitch(tr("Cut at natural breaks"));
    m_breaksSwitch->setObjectName(QStringLiteral("naturalBreaksSwitch"));
    m_breaksSwitch->setAccessibleName(m_breaksSwitch->text());
    column->addWidget(PageParts::switchRow(
        m_breaksSwitch, tr("Each cut moves to the longest pause in the sound near it, up to a fifth of a clip "
                           "(at most 5 s) away, so clips do not end mid-word.")));
    m_scenesSwitch = new ToggleSwitch(tr("…and scene changes"));
    m_scenesSwitch->setObjectName(QStringLiteral("sceneChangesSwitch"));
    m_scenesSwitch->setAccessibleName(tr("Cut at scene changes too"));
    column->addWidget(PageParts::switchRow(
        m_scenesSwitch, tr("Where no pause is near, a cut moves to a change of scene. This reads the whole "
                           "picture and takes longer.")));
    // The click signal is not emitted by setChecked, so render can set the switches without
    // calling back. Turning this switch on takes along whatever the scene switch shows at that
    // moment.
    connect(m_breaksSwitch, &QCheckBox::clicked, this, [this](bool on) {
        m_onKinds(on ? BreakKinds{.pauses = true, .scenes = m_scenesSwitch->isChecked()} : BreakKinds{});
    });
    // Pauses are sent as true either way, so turning scene changes off goes back to pauses alone.
    // Once rendered, this switch can be clicked only while some kind is chosen.
    connect(m_scenesSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_onKinds(BreakKinds{.pauses = true, .scenes = on}); });

    m_readingRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_readingRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_progress = new QProgressBar(m_readingRow);
    m_progress->setObjectName(QStringLiteral("breakReadingProgress"));
    m_progress->setAccessibleName(tr("Finding natural breaks"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(240);
    row->addWidget(m_progress);
    m_cancel = new QPushButton(tr("Cancel"), m_readingRow);
    m_cancel->setObjectName(QStringLiteral("cancelBreakReading"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_cancel->setAccessibleName(tr("Stop finding natural breaks"));
    // The connection itself owns the cancel callback, which is why no member holds it.
    connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    row->addWidget(m_cancel);
    row->addStretch(1);
    column->addWidget(m_readingRow);
    m_readingText = PageParts::muted();
    m_readingText->setObjectName(QStringLiteral("breakReadingText"));
    column->addWidget(m_readingText);
    // Both stay hidden until render is given a reading to show.
    m_readingRow->hide();
    m_readingText->hide();
}

void NaturalBreaksSection::render(BreakKinds kinds, const std::optional<BreakReading> &reading)
{
    m_breaksSwitch->setChecked(kinds.any());
    m_scenesSwitch->setChecked(kinds.scenes);
    m_scenesSwitch->setEnabled(kinds.any());

    const bool running = reading && reading->isRunning();
    m_readingRow->setVisible(running);
    m_readingText->setVisible(reading.has_value());
    // With no reading the hidden labels keep their old content, which the next reading overwrites.
    if (!reading) return;
    if (running) {
        m_progress->setValue(reading->percent);
        m_readingText->setText(kinds.scenes ? tr("Finding pauses and scene changes…")
                                                     : tr("Finding pauses…"));
    } else if (reading->problem) {
        m_readingText->setText(
            tr("No natural breaks could be found, so the cuts are where planned. %1").arg(*reading->problem));
    } else {
        // Reached only by a reading that has ended without a problem; such a reading must carry
        // its breaks, since they are dereferenced here unchecked.
        m_readingText->setText(foundText(*reading->breaks, kinds.scenes));
    }
}

QString NaturalBreaksSection::foundText(const NaturalBreaks &breaks, bool withScenes)
{
    const int pauses = int(breaks.pauses.size());
    // Without a loaded translation %n becomes the number but no plural form is picked, so the
    // singular is chosen here: 1 gives "1 pause", 0 gives "0 pauses".
    const QString pausesText = pauses == 1 ? tr("%n pause", nullptr, pauses) : tr("%n pauses", nullptr, pauses);
    // Scene changes that were not asked for are left out rather than counted as none found.
    if (!withScenes) return tr("Found %1.").arg(pausesText);
    const int scenes = int(breaks.sceneChanges.size());
    const QString scenesText =
        scenes == 1 ? tr("%n scene change", nullptr, scenes) : tr("%n scene changes", nullptr, scenes);
    return tr("Found %1 and %2.").arg(pausesText, scenesText);
}
