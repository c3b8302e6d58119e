#pragma once

#include "core/platform/ffmpeg_binary_locator.h"
#include "data/platform/process_runner.h"
#include "domain/repositories/face_finding.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QThreadPool>

#include <chrono>
#include <memory>
#include <optional>

class FaceDetectorPool;

// Finds the faces of a source in one read of its picture by the encoder program: the pictures no
// other picture refers to are skipped (a quarter of the decoding saved), the rest scored for
// changes of shot at the rate they decode, and a few pictures a second are handed out as a small
// grey copy and searched for faces on worker threads while the read goes on.
class FaceAnalyzer : public FaceFinding {
    Q_DECLARE_TR_FUNCTIONS(FaceAnalyzer)

public:
    explicit FaceAnalyzer(const FFmpegBinaryLocator &locator);
    ~FaceAnalyzer() override;

    QFuture<FaceTrack> faces(const MediaFile &media) override;
    void cancel() override;

    // Pictures searched per second of the source: a speaker moves little in half a second, and the
    // window's path runs smoothly between them. Measured on two cores, a third picture a second
    // took the search from 0.79 to 0.84 times the time the encoder needs to decode the file.
    static constexpr int kSamplesPerSecond = 2;
    // The longer side of the searched copy: the detector finds faces of 80 pixels and more, so a
    // face an eighth of a landscape picture's width and larger is found.
    static constexpr int kLongestSide = 640;
    // A change of shot where the picture differs from the one before by this share.
    static constexpr double kShotScore = 0.3;

    // The size of the searched copy of a picture shown at this size: even sides, the longer kLongestSide.
    static QSize searchSize(qint64 width, qint64 height);
    static QStringList arguments(const QString &path, QSize size);
    // The time of a shot change in a line the scoring prints ("[Parsed_metadata_5 @ 0x1] frame:3 pts:9 pts_time:1.2").
    static std::optional<std::chrono::microseconds> shotTime(QByteArrayView line);

private:
    struct Reading;

    void takePictures(const std::shared_ptr<Reading> &reading, const QByteArray &chunk);
    void finish(const std::shared_ptr<Reading> &reading, const QByteArray &errors);

    const FFmpegBinaryLocator &m_locator;
    ProcessRunner m_processes;
    // The searches run here, so that none outlives the analyzer.
    QThreadPool m_searches;
    std::unique_ptr<FaceDetectorPool> m_detectors;
    QList<std::weak_ptr<Reading>> m_readings;
};
