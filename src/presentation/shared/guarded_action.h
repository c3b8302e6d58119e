#pragma once

#include <functional>

// Runs a user action so that an error escaping it is logged instead of reaching the event loop:
// the application keeps running. Returns false when the action threw.
bool runGuarded(const char *what, const std::function<void()> &action);
