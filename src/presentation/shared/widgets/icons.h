#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Outlined line icons drawn in code, so that they take any theme colour and stay sharp at any size.
class Icons {
public:
    Icons() = delete;

    static QPixmap videoFile(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap folderOpen(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap timer(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap grid(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap folder(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap storageBox(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap plus(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    // Nearly a full circle with an arrowhead: a quarter turn to the left (anticlockwise) or right.
    static QPixmap turnLeft(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    static QPixmap turnRight(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    // A filled circle with a check mark cut out of it.
    static QPixmap checkCircle(int size, const QColor &color, qreal devicePixelRatio = 1.0);
    // A filled circle with an exclamation mark cut out: something went wrong.
    static QPixmap alertCircle(int size, const QColor &color, qreal devicePixelRatio = 1.0);
};
