#pragma once

#include <QList>
#include <QString>
#include <Qt>

class QCheckBox;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

// Small building blocks the pages share, so that headings and gaps look the same everywhere.
class PageParts {
public:
    PageParts() = delete;

    // A section heading in the theme's heading style.
    static QLabel *heading(const QString &text);
    // A widget holding one child with some space above it, so that the space hides and shows with the child.
    static QWidget *spaced(QWidget *child, int spaceAbove, Qt::Alignment alignment = Qt::Alignment());
    // A wrapping line in the theme's muted colour.
    static QLabel *muted(const QString &text = {});
    // A switch with its subtitle underneath.
    static QWidget *switchRow(QCheckBox *box, const QString &subtitle);
    // Checkable buttons in a row that the theme draws as one segmented selector; one button
    // is checked at a time. The button group belongs to owner.
    static QWidget *segmented(const QList<QPushButton *> &buttons, QObject *owner);
};
