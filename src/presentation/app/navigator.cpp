#include "presentation/app/navigator.h"

#include "presentation/home/home_screen.h"
#include "presentation/media_details/media_details_screen.h"
#include "presentation/output_config/output_config_screen.h"
#include "presentation/presets/preset_screen.h"
#include "presentation/processing/processing_screen.h"
#include "presentation/results/results_screen.h"
#include "presentation/shared/page_stack.h"
#include "presentation/split_config/split_config_screen.h"
#include "presentation/watermark_config/watermark_config_screen.h"

Navigator::Navigator(const ScreenContext &context, QObject *parent) : QObject(parent), m_context(context) {}

QWidget *Navigator::create(ScreenId screen)
{
    ScreenContext context = m_context;
    // The home screen builds the controller when files arrive; every later screen is handed it.
    if (screen != ScreenId::home && !context.cubit) context.cubit = context.controller();
    switch (screen) {
    case ScreenId::home: return adopt(new HomeScreen(context));
    case ScreenId::mediaDetails: return adopt(new MediaDetailsScreen(context));
    case ScreenId::presets: return adopt(new PresetScreen(context));
    case ScreenId::splitConfig: return adopt(new SplitConfigScreen(context));
    case ScreenId::watermarkConfig: return adopt(new WatermarkConfigScreen(context));
    case ScreenId::outputConfig: return adopt(new OutputConfigScreen(context));
    case ScreenId::processing: return adopt(new ProcessingScreen(context));
    case ScreenId::results: return adopt(new ResultsScreen(context));
    }
    return nullptr;
}

void Navigator::go(ScreenId screen)
{
    PageStack *stack = m_context.stack;
    if (!stack) return;
    switch (screen) {
    // Replacing (not pushing) keeps "Back" on the results from returning to the run.
    case ScreenId::results: stack->replaceTop(create(screen)); return;
    // A new job: nothing to go back to.
    case ScreenId::home: stack->replaceAll(create(screen)); return;
    default: stack->push(create(screen)); return;
    }
}
