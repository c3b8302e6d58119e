#pragma once

#include "domain/models/natural_breaks.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

struct ThemeColors;

// The selected file as a strip of time: the sound's level with its pauses shaded, the key frames
// as ticks, the changes of scene marked, and the cuts, where they were planned (dashed) and where
// they go (solid), with each clip's length between them. Hovering a cut tells its time and why it
// lies there.
class BreakTimeline : public QWidget {
    Q_OBJECT
public:
    struct Cut {
        std::chrono::microseconds planned{0};
        std::chrono::microseconds chosen{0};
        // Why the cut lies where it does, in the user's words.
        QString why;

        bool operator==(const Cut &) const = default;
    };
    struct Content {
        std::chrono::microseconds duration{0};
        // Once read; without them the strip shows the cuts alone.
        std::optional<NaturalBreaks> breaks;
        QList<std::chrono::microseconds> keyframes;
        QList<Cut> cuts;

        bool operator==(const Content &) const = default;
    };

    explicit BreakTimeline(QWidget *parent = nullptr);

    void setContent(const Content &content);
    const Content &content() const { return m_content; }
    // The horizontal position of a time on the strip.
    int xOf(std::chrono::microseconds at) const;
    // What hovering at this point tells: the cut there, if any; empty elsewhere.
    QString toolTipAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect levelArea() const;
    void paintLevels(QPainter &painter, const QRect &area, const ThemeColors &colors) const;
    void paintMarks(QPainter &painter, const QRect &area, const ThemeColors &colors) const;
    void paintCuts(QPainter &painter, const QRect &area, const ThemeColors &colors) const;
    void paintClipLengths(QPainter &painter, const QRect &area, const ThemeColors &colors) const;
    void updateDescription();

    Content m_content;
};
