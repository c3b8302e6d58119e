/*
 * Lets the user switch the part label on, word it and outline it. Each edit leaves as a function
 * that replaces one field of the PartLabelConfig it receives, and render later brings the controls
 * in line with the resulting config. Switching the label off replaces only enabled, so its text
 * and outline survive until it is switched on again.
 */
#include "presentation/watermark_config/part_label_section.h"

#include "data/plan/clip_names.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/template_field.h"
#include "presentation/shared/widgets/toggle_switch.h"

#include <QVBoxLayout>

#include <utility>

PartLabelSection::PartLabelSection(ChangeCallback onChange, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_partNumberSwitch = new ToggleSwitch(tr("Show Part Number"));
    m_partNumberSwitch->setObjectName(QStringLiteral("showPartNumberSwitch"));
    // render's setChecked does not emit clicked, so showing a state sends no change.
    connect(m_partNumberSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_onChange([on](const PartLabelConfig &l) { return l.copyWith({.enabled = on}); }); });
    column->addWidget(PageParts::switchRow(m_partNumberSwitch,
                                           tr("Burns each clip's number into it, positioned on the picture.")));

    m_text = new TemplateField({.field = QStringLiteral("partLabelText"),
                                .problem = QStringLiteral("partLabelProblem"),
                                .accessibleName = tr("Part label")},
                               PartLabelConfig().text,
                               tr("{n} the clip's number, {total} the number of clips: \"Part {n}/{total}\""));
    column->addWidget(m_text);
    connect(m_text, &TemplateField::edited, this, [this](const QString &text) {
        // The text is sent unchecked and captured by value, as the change may outlive the signal's
        // argument.
        m_onChange([text](const PartLabelConfig &l) { return l.copyWith({.text = text}); });
    });
    m_outlineSwitch = new ToggleSwitch(tr("Outline the part number"));
    m_outlineSwitch->setObjectName(QStringLiteral("partNumberOutlineSwitch"));
    connect(m_outlineSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_onChange([on](const PartLabelConfig &l) { return l.copyWith({.outline = on}); }); });
    column->addWidget(m_outlineSwitch);
}

void PartLabelSection::render(const PartLabelConfig &label)
{
    m_partNumberSwitch->setChecked(label.enabled);
    // The outline switch and the text mean nothing without a label, so they show only while it is
    // enabled.
    m_outlineSwitch->setVisible(label.enabled);
    m_outlineSwitch->setChecked(label.outline);
    m_text->setVisible(label.enabled);
    m_text->setText(label.text);
    // The problem is worked out from the config's text, so a faulty template is stored and flagged
    // rather than refused.
    m_text->setProblem(ClipNames::labelTemplateProblem(label.text));
}
