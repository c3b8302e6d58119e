/*
 * Turns a list of failures into selectable, wrapping labels. The widget keeps the list it last
 * showed and rebuilds its rows when a different one arrives, while the static function appends the
 * same lines to a layout owned by someone else.
 */
#include "presentation/shared/widgets/failed_clip_list.h"

#include "core/paths.h"

#include <QLabel>
#include <QVBoxLayout>

FailedClipList::FailedClipList(Layout layout, QWidget *parent) : QWidget(parent), m_layout(layout)
{
    setObjectName(QStringLiteral("failureLines"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(m_layout == Layout::Compact ? 2 : 4);
}

void FailedClipList::setFailures(const QList<ClipFailure> &failures)
{
    // Progress arrives many times a second; rebuilding unchanged lines would lose a selection.
    if (failures == m_shown) return;
    m_shown = failures;
    // Taking an item out of a layout leaves both the item and its widget to the caller, so both
    // are deleted here.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    addLines(m_rows, failures, m_layout);
}

// Appends only; clearing earlier rows is up to the caller. The labels are parented to the layout's
// widget.
void FailedClipList::addLines(QVBoxLayout *rows, const QList<ClipFailure> &failures, Layout layout)
{
    const bool compact = layout == Layout::Compact;
    for (const ClipFailure &failure : failures) {
        const QString name = Paths::fileName(failure.outputPath);
        // Passing both values to one arg() call fills them in a single pass, so a "%2" inside a
        // file name stays as it is.
        auto *line = new QLabel(compact ? name + QStringLiteral(": ") + failure.reason
                                        : tr("%1 — failed: %2").arg(name, failure.reason),
                                rows->parentWidget());
        line->setObjectName(QStringLiteral("failedClip"));
        line->setWordWrap(true);
        QFont font = line->font();
        if (compact) font.setPointSizeF(font.pointSizeF() * 0.85);
        line->setFont(font);
        line->setProperty("role", QStringLiteral("error"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(line);
        if (failure.details.isEmpty()) continue;
        auto *details = new QLabel(tr("ffmpeg said: %1").arg(failure.details), rows->parentWidget());
        details->setObjectName(QStringLiteral("failureDetails"));
        details->setWordWrap(true);
        details->setFont(font);
        details->setProperty("role", QStringLiteral("muted"));
        details->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Indents the details under their clip.
        details->setContentsMargins(12, 0, 0, compact ? 4 : 0);
        rows->addWidget(details);
    }
}
