/*
 * Takes a number of parts from a digit-only line edit and hands on those from 1 to 10,000. An edit
 * is filtered first, then checked against the cap, and a change of validity is signalled before
 * the callback gets the number.
 */
#include "presentation/split_config/parts_count_field.h"

#include "presentation/split_config/digits_only.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

PartsCountField::PartsCountField(std::optional<qint64> initial, Callback onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("partsCountField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("partsCount"));
    m_field->setAccessibleName(tr("Number of parts"));
    m_field->setFixedWidth(120);
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    // Set before textChanged is connected, so the initial count is not reported back.
    if (initial) m_field->setText(QString::number(*initial));
    column->addWidget(m_field, 0, Qt::AlignLeft);

    m_cap = new QLabel(tr("At most 10,000 parts."), this);
    m_cap->setObjectName(QStringLiteral("partsCap"));
    m_cap->setProperty("role", QStringLiteral("error"));
    m_cap->hide();
    column->addWidget(m_cap);

    connect(m_field, &QLineEdit::textChanged, this, &PartsCountField::onEdited);
}

void PartsCountField::onEdited()
{
    // When the filter rewrites the text, this slot has already run again with the digits alone, so
    // the outer call stops.
    if (DigitsOnly::filter(m_field)) return;
    const std::optional<qint64> n = DigitsOnly::value(m_field->text());
    // No value means too large for 64 bits. 10000 still passes and 10001 does not.
    const bool over = !n || *n > kMaximum;
    showCap(over);
    if (!over && *n > 0 && m_onChanged) m_onChanged(*n);
}

void PartsCountField::showCap(bool over)
{
    m_cap->setVisible(over);
    if (m_valid == !over) return;
    m_valid = !over;
    m_field->setProperty("invalid", over);
    m_field->style()->unpolish(m_field);
    m_field->style()->polish(m_field);
    emit validityChanged(m_valid);
}

QString PartsCountField::capMessage() const
{
    return m_cap->isHidden() ? QString() : m_cap->text();
}
