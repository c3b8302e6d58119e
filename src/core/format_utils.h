#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// Text conversions shown to the user or used in folder and ZIP names.
class FormatUtils {
public:
    FormatUtils() = delete;

    // "MM:SS", or "H:MM:SS" once there is a whole hour; fractions are dropped.
    static QString duration(std::chrono::microseconds d);
    // "1023 B", "1.13 KB", "11 KB" ... up to "TB", ties rounded up.
    static QString bytes(qint64 n);
    // Decimal units as upload limits count them (1 MB = 1,000,000 bytes): "16 MB", "1.5 GB", "500 KB";
    // at most one decimal, dropped when it is zero.
    static QString decimalBytes(qint64 n);
    // A clip's size beside the limit it is held to, in the limit's own decimal unit and rounded
    // down, so a clip within never reads as more than the limit: "15.96 MB of 16 MB ✔".
    static QString sizeWithinLimit(qint64 n, qint64 limit);
    // A size as people write a limit: "16MB", "500 KB", "1.5GB" (decimal), "10MiB", "512KiB"
    // (binary), or plain bytes; none for anything else, zero or less, or past 1 PB.
    static std::optional<qint64> parseSize(const QString &text);
    // Local calendar date as "YYYY-MM-DD".
    static QString isoDate(const QDateTime &t);
    // Name without its last extension.
    static QString stripExtension(const QString &name);
};
