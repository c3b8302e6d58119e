#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Small building blocks the pages share, so that headings and gaps look the same everywhere.
class PageParts {
public:
    PageParts() = delete;

    // A section heading in the theme's heading style.
    static QLabel *heading(const QString &text);
    // A widget holding one child with some space above it, so that the space hides and shows with the child.
    static QWidget *spaced(QWidget *child, int spaceAbove, Qt::Alignment alignment = Qt::Alignment());
};
