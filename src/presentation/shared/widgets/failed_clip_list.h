#pragma once

#include "domain/models/processing_job.h"

#include <QWidget>

class QVBoxLayout;

// The clips a job could not write, one line each with its reason, and ffmpeg's own words
// quieter below it for the causes a sentence cannot name.
class FailedClipList : public QWidget {
    Q_OBJECT
public:
    enum class Layout {
        // Under a heading that already says the clips failed: smaller, "name: reason".
        Compact,
        // On its own among the written clips: "name — failed: reason".
        Standalone,
    };

    explicit FailedClipList(Layout layout, QWidget *parent = nullptr);

    void setFailures(const QList<ClipFailure> &failures);
    // The same lines straight into another layout: a wrapped label nested one widget deeper in
    // a centred column would be given its one-line height.
    static void addLines(QVBoxLayout *rows, const QList<ClipFailure> &failures, Layout layout);

private:
    Layout m_layout;
    QVBoxLayout *m_rows = nullptr;
    QList<ClipFailure> m_shown;
};
