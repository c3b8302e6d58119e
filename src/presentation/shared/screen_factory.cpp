#include "presentation/shared/screen_factory.h"

#include <QLabel>

namespace {

// Stands in for a screen that is not built yet.
QWidget *placeholder(const QString &name)
{
    auto *label = new QLabel(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(name);
    return label;
}

} // namespace

QWidget *ScreenFactory::create(ScreenId id, const ScreenContext &context)
{
    Q_UNUSED(context);
    switch (id) {
    case ScreenId::home: return placeholder(QStringLiteral("Vorlane"));
    case ScreenId::mediaDetails: return placeholder(QStringLiteral("Media Information"));
    case ScreenId::splitConfig: return placeholder(QStringLiteral("Split Configuration"));
    case ScreenId::watermarkConfig: return placeholder(QStringLiteral("Watermark"));
    case ScreenId::outputConfig: return placeholder(QStringLiteral("Output & Review"));
    case ScreenId::processing: return placeholder(QStringLiteral("Processing"));
    case ScreenId::results: return placeholder(QStringLiteral("Results"));
    }
    return placeholder(QString());
}
