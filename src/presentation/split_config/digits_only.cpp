/*
 * Reduces a line edit's text to the digits 0 to 9 and reads such text as a 64-bit number.
 */
#include "presentation/split_config/digits_only.h"

#include <QLineEdit>

bool DigitsOnly::filter(QLineEdit *field)
{
    const QString text = field->text();
    QString digits;
    int cursor = field->cursorPosition();
    int kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            digits += ch;
            if (i < field->cursorPosition()) ++kept;
        }
    }
    if (digits == text) return false;
    // Only digits left of the cursor count: "1a2" with the cursor after the a puts it behind the
    // 1.
    cursor = kept;
    field->setText(digits);
    field->setCursorPosition(cursor);
    return true;
}

std::optional<qint64> DigitsOnly::value(const QString &digits)
{
    if (digits.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}
