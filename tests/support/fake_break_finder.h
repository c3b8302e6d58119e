#pragma once

#include "domain/repositories/break_finding.h"

#include <QFuture>
#include <QList>
#include <QPromise>

#include <memory>

// A stand-in for the reading of natural breaks: each reading stays open until the test reports
// progress, answers it or fails it, so the screens can be seen in every stage of it.
class FakeBreakFinder : public BreakFinding {
public:
    struct Request {
        QString path;
        BreakKinds kinds;
        std::shared_ptr<QPromise<NaturalBreaks>> promise;

        bool isOpen() const { return !promise->future().isFinished(); }
    };

    QFuture<NaturalBreaks> naturalBreaks(const MediaFile &media, BreakKinds kinds) override;
    // Like the real finder: every reading still open fails as cancelled.
    void cancel() override;

    // These act on the newest reading; false when it is no longer open.
    bool progress(int percent);
    bool succeed(const NaturalBreaks &breaks);
    bool fail(const QString &message);

    QList<Request> requests;
    int cancels = 0;
};
