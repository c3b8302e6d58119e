#pragma once

#include "domain/repositories/face_finding.h"

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>

// A stand-in for the search for faces: with an answer set, every search gets it at once;
// without, each search stays open until the test moves it on, answers or fails it, so the
// screens can be seen while it runs.
class FakeFaceFinder : public FaceFinding {
public:
    struct Request {
        QString mediaPath;
        std::shared_ptr<QPromise<FaceTrack>> promise;

        bool isOpen() const { return !promise->future().isFinished(); }
    };

    QFuture<FaceTrack> faces(const MediaFile &media) override;
    // Like the real finder: every search still open fails as cancelled.
    void cancel() override;

    // These act on the newest search; false when it is no longer open.
    bool progress(int percent);
    bool succeed(const FaceTrack &track);
    // Fails it with AnalysisException, as the finder does when the picture cannot be read.
    bool fail(const QString &message);

    // Answered at once when set: the track, or else the problem.
    std::optional<FaceTrack> answer;
    std::optional<QString> problem;

    QList<Request> requests;
    int cancels = 0;
};
