#include "presentation/watermark_config/part_label_section.h"

#include "presentation/shared/widgets/page_parts.h"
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
    connect(m_partNumberSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_onChange([on](const PartLabelConfig &l) { return l.copyWith({.enabled = on}); }); });
    column->addWidget(PageParts::switchRow(m_partNumberSwitch,
                                           tr("Burns \"Part1\", \"Part2\", ... into each clip, positioned below.")));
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
}
