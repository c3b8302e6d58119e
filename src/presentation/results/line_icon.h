#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The few outline icons of the results page, drawn rather than shipped as files.
class LineIcon {
public:
    LineIcon() = delete;

    static QIcon folder(const QColor &color);
    static QIcon storageBox(const QColor &color);
    static QIcon plus(const QColor &color);
    // A filled circle with a check mark cut out of it.
    static QPixmap checkCircle(int size, const QColor &color);
};
