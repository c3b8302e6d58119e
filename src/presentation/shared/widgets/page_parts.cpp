#include "presentation/shared/widgets/page_parts.h"

#include <QLabel>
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
    layout->setContentsMargins(0, spaceAbove, 0, 0);
    layout->addWidget(child, 0, alignment);
    return box;
}
