#pragma once

#include "data/probe/media_probing.h"
#include "domain/models/media_file.h"
#include "domain/repositories/ffprobe_runner.h"

#include <QCoreApplication>
#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

// Turns a media path into a MediaFile by reading the probe's JSON report.
class FFprobeService : public MediaProbing {
    Q_DECLARE_TR_FUNCTIONS(FFprobeService)

public:
    explicit FFprobeService(FFprobeRunner &runner);

    QFuture<MediaFile> analyze(const QString &path) override;
    void cancel() override;
    // When the report holds no usable length, the media's duration is zero; analyze then reads it
    // from the last packets, or fails with UnsupportedMediaException.
    static MediaFile parseProbeJson(const QString &path, const QString &json);
    // The length from the probe's "pts_time,duration_time" lines: the end of the latest packet less
    // the time the file's timestamps start at; zero when no packet has a time.
    static std::chrono::microseconds durationFromPackets(const QString &packets, std::chrono::microseconds start);
    // Where the report says the file's timestamps begin (its format's start_time); zero when it does
    // not say. A cut at 0 s starts there, so a length counts from there too.
    static std::chrono::microseconds startTime(const QString &json);
    // Where the latest of the last packets starts, from the source's start time.
    static std::optional<std::chrono::microseconds> lastPacketStart(const QString &packets,
                                                                    std::chrono::microseconds start);
    static QString noLengthMessage();

private:
    static std::optional<QJsonObject> firstOfType(const QJsonArray &streams, const QString &type);
    static double parseFrameRate(const std::optional<QString> &text);
    // The media with where its last sound packet starts; unchanged when the probe cannot tell.
    static QFuture<MediaFile> withLastSoundPacket(FFprobeRunner &runner, const MediaFile &media,
                                                  std::chrono::microseconds start);

    FFprobeRunner *m_runner;
};
