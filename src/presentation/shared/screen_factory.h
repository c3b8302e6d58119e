#pragma once

#include "presentation/shared/screen_context.h"

class QWidget;

// Builds each wizard screen; screens push the next one through here, so that no
// screen depends on the classes of the screens after it.
enum class ScreenId { home, mediaDetails, splitConfig, watermarkConfig, outputConfig, processing, results };

class ScreenFactory {
public:
    static QWidget *create(ScreenId id, const ScreenContext &context);
};
