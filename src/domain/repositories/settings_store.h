#pragma once

#include "domain/models/remembered_settings.h"

#include <optional>

// Where the last choices are kept between runs of the app. The command-line front end has none:
// a script must get the same clips whatever was last chosen in the window.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Nothing when none were saved yet (or after clear()).
    virtual std::optional<RememberedSettings> load() = 0;
    virtual void save(const RememberedSettings &settings) = 0;
    virtual void clear() = 0;
};
