#pragma once

#include "domain/models/media_file.h"

#include <QString>

#include <chrono>

// Builds the MediaFile a probe would report, so tests name only what matters to them:
//   MediaFileBuilder(path).video(1920, 1080).audio().lasting(10s).build()
class MediaFileBuilder {
public:
    // The name is the path's last part (either separator).
    explicit MediaFileBuilder(const QString &path);

    MediaFileBuilder &sized(qint64 bytes);
    MediaFileBuilder &lasting(std::chrono::microseconds duration);
    MediaFileBuilder &video(qint64 width = 160, qint64 height = 90, double frameRate = 25.0,
                            const QString &codec = QStringLiteral("h264"));
    MediaFileBuilder &audio(const QString &codec = QStringLiteral("aac"));

    MediaFile build() const { return m_media; }
    operator MediaFile() const { return m_media; }

private:
    MediaFile m_media;
};
