/*
 * Turns durations, byte counts, dates and file names into display text, and reads a typed size
 * back into bytes. No method keeps results between calls, so they can run in any order. Sizes
 * follow two systems: bytes() counts in steps of 1024, decimalBytes() and sizeWithinLimit() in
 * steps of 1000, and parseSize() takes both, told apart by the letter "i".
 */
#include "core/format_utils.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>

namespace {

QString twoDigits(qint64 v)
{
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString FormatUtils::duration(std::chrono::microseconds d)
{
    const qint64 us = d.count();
    const qint64 hours = us / 3'600'000'000LL;
    // The remainders drop what the larger unit already holds: 3,725,000,000 µs is 1 hour, 62 % 60
    // = 2 minutes and 3725 % 60 = 5 seconds, shown as "01:02:05".
    const qint64 minutes = (us / 60'000'000LL) % 60;
    const qint64 seconds = (us / 1'000'000LL) % 60;
    if (hours > 0)
        return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

QString FormatUtils::bytes(qint64 n)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    const double asDouble = static_cast<double>(n);
    double value = std::fabs(asDouble);
    int u = 0;
    while (value >= 1024 && u < 4) {
        value /= 1024;
        ++u;
    }
    const int decimals = (value >= 10 || u == 0) ? 0 : 2;

    // Round the exact value of the double (an integer over 1024^u) with integer
    // arithmetic: printf rounds the binary value and breaks ties differently.
    const std::uint64_t whole = static_cast<std::uint64_t>(std::fabs(asDouble));
    const std::uint64_t divisor = std::uint64_t(1) << (10 * u);
    const std::uint64_t scale = decimals == 2 ? 100 : 1;
    const std::uint64_t q = whole / divisor;
    const std::uint64_t r = whole % divisor;
    // For 1152 bytes, q is 1 and r is 128, so scaled is 100 + 12800 / 1024 = 112 with rest 512.
    // Twice the rest reaches the divisor, so the tie goes up to 113, "1.13 KB". As r stays below
    // 2^40, r * scale cannot overflow.
    std::uint64_t scaled = q * scale + (r * scale) / divisor;
    const std::uint64_t rest = (r * scale) % divisor;
    if (rest * 2 >= divisor && divisor > 1)
        ++scaled;

    QString number;
    if (decimals == 2)
        number = QString::number(scaled / 100) + QLatin1Char('.') + twoDigits(qint64(scaled % 100));
    else
        number = QString::number(scaled);
    if (n < 0)
        number.prepend(QLatin1Char('-'));
    return number + QLatin1Char(' ') + QLatin1String(units[u]);
}

QString FormatUtils::isoDate(const QDateTime &t)
{
    // The day is the one on the local calendar, so the conversion has to come before date().
    const QDate date = t.toLocalTime().date();
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
           twoDigits(date.day());
}

QString FormatUtils::stripExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString FormatUtils::decimalBytes(qint64 n)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    double value = double(n);
    int u = 0;
    while (std::fabs(value) >= 1000 && u < 4) {
        value /= 1000;
        ++u;
    }
    QString number = QString::number(value, 'f', u == 0 ? 0 : 1);
    if (number.endsWith(QLatin1String(".0"))) number.chop(2);
    return number + QLatin1Char(' ') + QLatin1String(units[u]);
}

QString FormatUtils::sizeWithinLimit(qint64 n, qint64 limit)
{
    static const char *const units[] = {"B", "KB", "MB", "GB", "TB"};
    double unit = 1;
    int u = 0;
    while (double(limit) >= unit * 1000 && u < 4) {
        unit *= 1000;
        ++u;
    }
    // The unit comes from the limit, so both numbers compare directly: 15,969,000 against
    // 16,000,000 is floored from 15.969 to "15.96".
    QString number = QString::number(std::floor(double(n) / unit * 100.0) / 100.0, 'f', u == 0 ? 0 : 2);
    // Compares the exact byte counts, not the rounded text: 16,000,001 against 16,000,000 reads
    // "16.00" and still gets the cross.
    const QString mark = n <= limit ? QStringLiteral("✔") : QStringLiteral("✘");
    return QCoreApplication::translate("FormatUtils", "%1 %2 of %3 %4")
        .arg(number, QLatin1String(units[u]), decimalBytes(limit), mark);
}

std::optional<qint64> FormatUtils::parseSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*([kmgt]i?b?|b)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const double number = m.captured(1).toDouble(&ok);
    if (!ok) return std::nullopt;
    const QString unit = m.captured(2).toLower();
    double factor = 1;
    if (!unit.isEmpty() && unit != QLatin1String("b")) {
        // The first letter's place gives the power: "10MiB" has m at index 1, so power 2 and base
        // 1024, which makes 10,485,760 bytes.
        const int power = int(QStringLiteral("kmgt").indexOf(unit.at(0))) + 1;
        const double base = unit.size() > 1 && unit.at(1) == u'i' ? 1024.0 : 1000.0;
        factor = std::pow(base, power);
    }
    const double bytes = std::round(number * factor);
    // Checked after rounding, so "0.4" becomes 0 and is refused. The upper bound also keeps the
    // value within the range where a double holds whole numbers exactly.
    if (bytes < 1 || bytes > 1e15) return std::nullopt;
    return qint64(bytes);
}
