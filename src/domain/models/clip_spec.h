#pragma once

#include <QString>

#include <chrono>

// One planned clip. A plain record: no equality, no copy operation.
struct ClipSpec {
    qint64 index = 0;
    std::chrono::microseconds start{0};
    std::chrono::microseconds duration{0};
    QString fileName;
};
