#pragma once

#include "domain/models/clip_spec.h"
#include "domain/models/media_file.h"
#include "domain/models/split_config.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Clip file names and part labels from the user's templates: "{name} {n} of {total}" with the
// source's stem, the clip's number, the clip count and its cut times ("00-01-30").
class ClipNames {
public:
    struct Fields {
        QString name;
        qint64 n = 1;
        qint64 total = 1;
        std::chrono::microseconds start{0};
        std::chrono::microseconds end{0};
        // {n} gets leading zeros up to the width of {total}, so the names sort in order.
        bool padNumbers = false;
    };

    // What is wrong with a file-name template as typed, in the user's words; none when usable.
    static std::optional<QString> fileTemplateProblem(const QString &pattern);
    // The same for a part-label template, which knows {n} and {total}.
    static std::optional<QString> labelTemplateProblem(const QString &pattern);

    // The template with its placeholders filled in; placeholders it does not know stay as typed.
    static QString render(const QString &pattern, const Fields &fields);

    // The clips with their final file names: the split's template, the clip's own extension.
    static QList<ClipSpec> named(QList<ClipSpec> clips, const SplitConfig &split, const MediaFile &media);
    // What keeps a whole plan's names from being written: two clips with one name (as a file
    // system that ignores letter case sees it), or a name a one-run split writes another clip under.
    static std::optional<QString> planProblem(const QList<ClipSpec> &clips);

    // The name a one-run split writes a clip under until it is closed: "Part-3.mp4".
    static QString workingName(const ClipSpec &clip);

    // The label of one clip, as drawn.
    static QString labelText(const QString &pattern, qint64 n, qint64 total);
    // The label of every clip of one run, for drawtext to expand: the number is worked out from
    // the frame's time, anything else is drawn as it is.
    static QString passLabelText(const QString &pattern, const QList<ClipSpec> &clips, qint64 total);

private:
    static std::optional<QString> placeholderProblem(const QString &pattern, const QStringList &known);
    static QString timeText(std::chrono::microseconds at);
};
