#pragma once

#include <QString>

#include <optional>

class QLineEdit;

// The digit filter of the numeric fields: any other character, typed or pasted, is dropped.
class DigitsOnly {
public:
    DigitsOnly() = delete;

    // Strips non-digits from the field (keeping the cursor where the user was); true when it changed the text.
    static bool filter(QLineEdit *field);
    // The text as a non-negative number: 0 when empty, none when it does not fit 64 bits.
    static std::optional<qint64> value(const QString &digits);
};
