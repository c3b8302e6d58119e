/*
 * Puts a caption and a value in two labels, one above the other. The caption is fixed at
 * construction; later only the value's text changes.
 */
#include "presentation/processing/progress_stat.h"

#include <QLabel>
#include <QVBoxLayout>

ProgressStat::ProgressStat(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_value(new QLabel(value, this))
{
    // Both sizes scale from the inherited font: at 10 pt the caption gets 8.5 pt and the value 13
    // pt.
    QFont small = m_label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_label->setFont(small);
    m_label->setProperty("role", QStringLiteral("muted"));

    QFont large = m_value->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    large.setWeight(QFont::DemiBold);
    m_value->setFont(large);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_label);
    layout->addWidget(m_value);
}

void ProgressStat::setValue(const QString &value)
{
    m_value->setText(value);
}

QString ProgressStat::label() const
{
    return m_label->text();
}

QString ProgressStat::value() const
{
    return m_value->text();
}
