/*
 * Builds the page of preset cards once, in the constructor, from the presets held in the screen
 * context. The clicks share one handler, which hands the chosen preset, or none for the custom
 * card, to the cubit and then asks for the split screen. The cards are not rebuilt afterwards, so
 * the presets have to be in the context before the page is made.
 */
#include "presentation/presets/preset_screen.h"

#include "data/presets/preset_catalog.h"
#include "presentation/shared/widgets/icons.h"
#include "presentation/shared/widgets/page_frame.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/split_config/split_method_card.h"
#include "wizard/wizard_cubit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kColumns = 2;

} // namespace

PresetScreen::PresetScreen(const ScreenContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(PageParts::heading(tr("Where are the clips going?")));
    column->addSpacing(4);
    column->addWidget(PageParts::muted(tr("A preset sets the frame, the longest and the largest clip and the format; every "
                                          "setting can still be changed on the next screens.")));
    // A problem with the presets does not stop the page: it is shown above the cards, and the
    // custom card is there even when the list is empty.
    if (m_context.presetsProblem) {
        auto *problem = new QLabel(*m_context.presetsProblem);
        problem->setObjectName(QStringLiteral("presetsProblem"));
        problem->setProperty("role", QStringLiteral("warning"));
        problem->setWordWrap(true);
        column->addWidget(PageParts::spaced(problem, 8));
    }
    column->addSpacing(16);

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    WizardCubit *cubit = m_context.controller();
    // The preset goes to the cubit before the signal, so whoever handles the navigation comes
    // after the settings were handed over.
    const auto choose = [this, cubit](const std::optional<Preset> &preset) {
        if (cubit) cubit->applyPreset(preset);
        emit navigationRequested(ScreenId::splitConfig);
    };
    for (const Preset &preset : m_context.presets) {
        auto *card = new SplitMethodCard(preset.name, PresetCatalog::limitsText(preset), &Icons::videoFile);
        card->setObjectName(QStringLiteral("preset-") + preset.id);
        // Handler and preset are captured by value, because a click comes after the constructor's
        // locals are gone.
        connect(card, &QAbstractButton::clicked, this, [choose, preset] { choose(preset); });
        m_cards << card;
    }
    auto *custom = new SplitMethodCard(tr("Custom"), tr("Choose every setting yourself"), &Icons::grid);
    custom->setObjectName(QStringLiteral("preset-custom"));
    connect(custom, &QAbstractButton::clicked, this, [choose] { choose(std::nullopt); });
    m_cards << custom;
    // Cards fill the rows from left to right: with four presets, the custom card has index 4 and
    // lands in row 2, column 0.
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards.at(i), int(i / kColumns), int(i % kColumns));
    column->addLayout(grid);
    column->addStretch(1);

    m_frame = new PageFrame(tr("Preset"), body, this);
    m_frame->setBackVisible(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}
