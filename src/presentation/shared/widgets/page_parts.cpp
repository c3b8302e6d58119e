/*
 * Assembles small styled widgets from plain Qt ones, marking them with dynamic properties for the
 * theme to style. They are returned without a parent, so the caller must put them in a layout or
 * give them one; widgets passed in become children of the returned box.
 */
#include "presentation/shared/widgets/page_parts.h"

#include "presentation/shared/widgets/toggle_switch.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel *PageParts::heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setProperty("role", QStringLiteral("heading"));
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

QWidget *PageParts::spaced(QWidget *child, int spaceAbove, Qt::Alignment alignment)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    // The gap is the box's own top margin, so hide the returned box, not just the child, to remove
    // both.
    layout->setContentsMargins(0, spaceAbove, 0, 0);
    layout->addWidget(child, 0, alignment);
    return box;
}

QLabel *PageParts::muted(const QString &text)
{
    auto *label = new QLabel(text);
    label->setProperty("role", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

QWidget *PageParts::switchRow(QCheckBox *box, const QString &subtitle)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QFont font = box->font();
    font.setWeight(QFont::DemiBold);
    box->setFont(font);
    layout->addWidget(box, 0, Qt::AlignLeft);
    QLabel *text = muted(subtitle);
    // Lines the subtitle up with the switch's text: 36 + 10 + 2 = 48 pixels, the 2 being where
    // ToggleSwitch starts its track.
    text->setContentsMargins(ToggleSwitch::kTrackWidth + ToggleSwitch::kTextGap + 2, 0, 0, 0);
    layout->addWidget(text);
    return row;
}

QWidget *PageParts::segmented(const QList<QPushButton *> &buttons, QObject *owner)
{
    auto *box = new QWidget;
    box->setProperty("segmented", true);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The group checks no button itself, so the starting choice is up to the caller.
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QPushButton *button = buttons[i];
        button->setCheckable(true);
        // The checked segment is drawn semi-bold; room for that keeps its caption whole.
        QFont bold = button->font();
        bold.setWeight(QFont::DemiBold);
        // Measured once from the present caption, so the text must be set before this call.
        button->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(button->text()) + 48);
        // Three buttons become first, middle and last; a single one becomes only.
        button->setProperty("segment", buttons.size() == 1       ? QStringLiteral("only")
                                       : i == 0                  ? QStringLiteral("first")
                                       : i + 1 == buttons.size() ? QStringLiteral("last")
                                                                 : QStringLiteral("middle"));
        group->addButton(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return box;
}
