#pragma once

// The wizard's screens, by name: a screen says where the user wants to go with one of these,
// and the navigator builds that screen, so that no screen depends on the screens after it.
enum class ScreenId { home, mediaDetails, presets, splitConfig, watermarkConfig, outputConfig, processing, results };
