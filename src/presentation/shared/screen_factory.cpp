/*
 * Maps a wizard step to a newly built screen, handing the shared context to its constructor. The
 * widgets are created without a parent, so the caller takes them over, for instance by adding them
 * to a page container.
 */
#include "presentation/shared/screen_factory.h"

#include "presentation/home/home_screen.h"
#include "presentation/media_details/media_details_screen.h"
#include "presentation/output_config/output_config_screen.h"
#include "presentation/processing/processing_screen.h"
#include "presentation/results/results_screen.h"
#include "presentation/split_config/split_config_screen.h"
#include "presentation/watermark_config/watermark_config_screen.h"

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

// The switch has no default branch, so a compiler can warn when an enumerator lacks a case.
QWidget *ScreenFactory::create(ScreenId id, const ScreenContext &context)
{
    switch (id) {
    case ScreenId::home: return new HomeScreen(context);
    case ScreenId::mediaDetails: return new MediaDetailsScreen(context);
    case ScreenId::splitConfig: return new SplitConfigScreen(context);
    case ScreenId::watermarkConfig: return new WatermarkConfigScreen(context);
    case ScreenId::outputConfig: return new OutputConfigScreen(context);
    case ScreenId::processing: return new ProcessingScreen(context);
    case ScreenId::results: return new ResultsScreen(context);
    }
    // Reached only by a value that matches no case; the caller then gets an empty centred label
    // instead of a null pointer.
    return placeholder(QString());
}
