/*
 * Turns typed digits into a side from 1 to kMaxSide. Each user edit runs through edited, which
 * reports an accepted number to m_onValue or shows an error, while setValid keeps the error label,
 * the styling and m_valid in step. restart loads a value without reporting it.
 */
#include "presentation/watermark_config/frame_side_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

FrameSideField::FrameSideField(const QString &label, const QString &name, std::function<void(qint64)> onValue,
                               std::function<void()> onValidity, QWidget *parent)
    : QWidget(parent), m_onValue(std::move(onValue)), m_onValidity(std::move(onValidity))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = new QLabel(label);
    m_edit = new QLineEdit;
    m_edit->setObjectName(name);
    m_edit->setAccessibleName(label);
    m_edit->setFixedWidth(110);
    m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*$")), m_edit));
    // Five digits cover every frame an encoder takes and cannot overflow.
    m_edit->setMaxLength(5);
    m_error = new QLabel;
    m_error->setObjectName(name + QStringLiteral("Error"));
    m_error->setProperty("role", QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->setFixedWidth(110);
    m_error->hide();
    caption->setBuddy(m_edit);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addWidget(m_error);
    // textEdited ignores setText, so restart does not send the stored value back as an edit.
    connect(m_edit, &QLineEdit::textEdited, m_edit, [this](const QString &text) { edited(text); });
}

void FrameSideField::restart(qint64 value)
{
    m_edit->setText(QString::number(value));
    setValid(true);
}

void FrameSideField::edited(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok) { // empty: the setting keeps its last value
        setValid(true);
        return;
    }
    // Five digits allow up to 99999, so the upper bound needs its own check: 16384 passes, 16385
    // does not.
    if (value <= 0 || value > kMaxSide) {
        setValid(false, value <= 0 ? tr("Must be at least 1") : tr("At most %1").arg(kMaxSide));
        return;
    }
    setValid(true);
    if (m_onValue) m_onValue(value);
}

void FrameSideField::setValid(bool valid, const QString &why)
{
    m_error->setText(why);
    m_error->setVisible(!valid);
    m_edit->setProperty("invalid", !valid);
    // A style sheet does not re-evaluate a changed property by itself; polishing again applies the
    // new "invalid" value.
    m_edit->style()->unpolish(m_edit);
    m_edit->style()->polish(m_edit);
    // The message is updated before this return because the reason can change, as from 0 to 20000,
    // while the field stays invalid.
    if (valid == m_valid) return;
    // Stored before the callback, whose handler may read isValid() or call back into this field.
    m_valid = valid;
    if (m_onValidity) m_onValidity();
}
