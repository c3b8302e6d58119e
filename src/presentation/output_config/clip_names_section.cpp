/*
 * Edits the clip name template and the leading-zero switch, and shows which names result. An edit
 * of either control sends both values out through m_onChange, and render writes the resulting
 * state back into the controls. The example comes from planning the selected file's clips with
 * SplitService, so it shows names from a real plan.
 */
#include "presentation/output_config/clip_names_section.h"

#include "data/plan/split_service.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/template_field.h"
#include "presentation/shared/widgets/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>
#include <utility>

// onChange must hold a function: it is called without a check, and an empty std::function throws
// when called.
ClipNamesSection::ClipNamesSection(ChangeCallback onChange, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(PageParts::heading(tr("File Names")));
    column->addSpacing(8);

    // The template is no text to translate: the placeholders are what the app reads.
    m_field = new TemplateField({.field = QStringLiteral("nameTemplate"),
                                 .problem = QStringLiteral("nameProblem"),
                                 .accessibleName = tr("File name template")},
                                SplitConfig().nameTemplate,
                                tr("{name} the file's name, {n} the clip's number, {total} the number of clips, "
                                   "{start} and {end} where the clip begins and ends (00-01-30)"));
    column->addWidget(m_field);
    m_example = PageParts::muted();
    m_example->setObjectName(QStringLiteral("nameExample"));
    column->addWidget(PageParts::spaced(m_example, 6));

    m_padSwitch = new ToggleSwitch(tr("Numbers with leading zeros"));
    m_padSwitch->setObjectName(QStringLiteral("padNumbersSwitch"));
    column->addWidget(PageParts::spaced(
        PageParts::switchRow(m_padSwitch, tr("01, 02, … 12: the clips sort in order in every file manager.")), 12));

    connect(m_field, &TemplateField::edited, this,
            [this](const QString &text) { m_onChange(text, m_padSwitch->isChecked()); });
    // clicked, unlike toggled, is sent only for a user's action. The setChecked call in render
    // therefore does not come back as another change.
    connect(m_padSwitch, &QCheckBox::clicked, this, [this](bool on) { m_onChange(m_field->line()->text(), on); });
}

void ClipNamesSection::render(const WizardState &state, const std::optional<QString> &problem)
{
    m_field->setText(state.splitConfig.nameTemplate);
    m_field->setProblem(problem);
    m_padSwitch->setChecked(state.splitConfig.padNumbers);
    // A template with a problem gets no example, so the problem text and made-up names never stand
    // together.
    const QString example = problem ? QString() : exampleText(state);
    m_example->setText(example.isEmpty() ? QString() : tr("The clips will be named %1").arg(example));
    // The label's parent is hidden rather than the label alone, so its wrapper takes no room in
    // the column either.
    m_example->parentWidget()->setVisible(!example.isEmpty());
}

// Empty when there is no analysed file, when planning throws or when the plan has no clips. Up to
// three names are listed in full; from four on an ellipsis stands for the middle, so twelve clips
// show the first, the second and the twelfth.
QString ClipNamesSection::exampleText(const WizardState &state)
{
    if (!state.mediaFile) return {};
    QList<ClipSpec> clips;
    try {
        clips = SplitService().planClips(state.splitConfig, *state.mediaFile);
    } catch (const std::exception &) {
        return {};
    }
    if (clips.isEmpty()) return {};
    if (clips.size() == 1) return clips.first().fileName;
    if (clips.size() == 2) return tr("%1, %2").arg(clips.at(0).fileName, clips.at(1).fileName);
    if (clips.size() == 3)
        return tr("%1, %2, %3").arg(clips.at(0).fileName, clips.at(1).fileName, clips.at(2).fileName);
    return tr("%1, %2 … %3").arg(clips.at(0).fileName, clips.at(1).fileName, clips.last().fileName);
}
