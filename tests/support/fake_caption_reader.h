#pragma once

#include "domain/repositories/caption_reading.h"

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>
#include <optional>

// A stand-in for the reading of captions: with an answer set, every reading gets it at once;
// without, each reading stays open until the test answers or fails it, so the screens can be
// seen while it runs.
class FakeCaptionReader : public CaptionReading {
public:
    struct Request {
        QString mediaPath;
        CaptionConfig config;
        std::shared_ptr<QPromise<Captions>> promise;

        bool isOpen() const { return !promise->future().isFinished(); }
    };

    QFuture<Captions> captions(const MediaFile &media, const CaptionConfig &config) override;
    // Like the real reader: every reading still open fails as cancelled.
    void cancel() override;

    // These act on the newest reading; false when it is no longer open.
    bool succeed(const Captions &captions);
    // Fails it with CaptionException, as the reader refuses a file or track it cannot use.
    bool fail(const QString &message);

    // Answered at once when set: the captions, or else the problem.
    std::optional<Captions> answer;
    std::optional<QString> problem;

    QList<Request> requests;
    int cancels = 0;
};
