#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

// Text conversions shown to the user or used in folder and ZIP names.
class FormatUtils {
public:
    FormatUtils() = delete;

    // "MM:SS", or "H:MM:SS" once there is a whole hour; fractions are dropped.
    static QString duration(std::chrono::microseconds d);
    // "1023 B", "1.13 KB", "11 KB" ... up to "TB", ties rounded up.
    static QString bytes(qint64 n);
    // Local calendar date as "YYYY-MM-DD".
    static QString isoDate(const QDateTime &t);
    // Name without its last extension.
    static QString stripExtension(const QString &name);
};
