#include "presentation/watermark_config/part_label_section.h"

#include "data/plan/clip_names.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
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
    connect(m_partNumberSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_onChange([on](const PartLabelConfig &l) { return l.copyWith({.enabled = on}); }); });
    column->addWidget(PageParts::switchRow(m_partNumberSwitch,
                                           tr("Burns each clip's number into it, positioned on the picture.")));

    m_textBox = new QWidget;
    auto *textColumn = new QVBoxLayout(m_textBox);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    m_textField = new QLineEdit;
    m_textField->setObjectName(QStringLiteral("partLabelText"));
    m_textField->setAccessibleName(tr("Part label"));
    m_textField->setPlaceholderText(PartLabelConfig().text);
    textColumn->addWidget(m_textField);
    m_textProblem = new QLabel;
    m_textProblem->setObjectName(QStringLiteral("partLabelProblem"));
    m_textProblem->setProperty("role", QStringLiteral("error"));
    m_textProblem->setWordWrap(true);
    textColumn->addWidget(m_textProblem);
    textColumn->addWidget(PageParts::muted(tr("{n} the clip's number, {total} the number of clips: \"Part {n}/{total}\"")));
    column->addWidget(m_textBox);
    connect(m_textField, &QLineEdit::textEdited, this, [this](const QString &text) {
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
    m_outlineSwitch->setVisible(label.enabled);
    m_outlineSwitch->setChecked(label.outline);
    m_textBox->setVisible(label.enabled);
    // Typing is not disturbed: the field takes the value only when it says something else.
    if (m_textField->text() != label.text) m_textField->setText(label.text);
    const std::optional<QString> problem = ClipNames::labelTemplateProblem(label.text);
    m_textProblem->setText(problem.value_or(QString()));
    m_textProblem->setVisible(problem.has_value());
    m_textField->setProperty("invalid", problem.has_value());
    m_textField->style()->unpolish(m_textField);
    m_textField->style()->polish(m_textField);
}
