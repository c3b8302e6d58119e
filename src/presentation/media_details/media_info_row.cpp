/*
 * Lays out a label and its value side by side and keeps the value's text and its accessible
 * description in step.
 */
#include "presentation/media_details/media_info_row.h"

#include <QHBoxLayout>
#include <QLabel>

MediaInfoRow::MediaInfoRow(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);
    m_label = new QLabel(label, this);
    m_label->setProperty("role", QStringLiteral("muted"));
    // The same fixed width in each row makes the values line up in one column when rows are
    // stacked.
    m_label->setFixedWidth(140);
    m_value = new QLabel(this);
    QFont font = m_value->font();
    font.setWeight(QFont::Medium);
    m_value->setFont(font);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Assistive tools get the label as the value's name, and setValue supplies the description.
    m_value->setAccessibleName(label);
    layout->addWidget(m_label);
    layout->addWidget(m_value, 1);
}

void MediaInfoRow::setValue(const QString &value)
{
    m_value->setText(value);
    m_value->setAccessibleDescription(value);
}

QString MediaInfoRow::label() const
{
    return m_label->text();
}

QString MediaInfoRow::value() const
{
    return m_value->text();
}
