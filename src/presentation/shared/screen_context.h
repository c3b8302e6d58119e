#pragma once

#include "domain/models/preset.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class WizardCubit;
class PageStack;
class NativeDialogs;
class ZipService;
class FolderOpener;
class FFmpegBinaryLocator;

// What every screen needs, wired once by the application shell. Screens never own these.
struct ScreenContext {
    WizardCubit *cubit = nullptr;
    PageStack *stack = nullptr;
    NativeDialogs *dialogs = nullptr;
    ZipService *zip = nullptr;
    FolderOpener *folderOpener = nullptr;
    const FFmpegBinaryLocator *locator = nullptr; // for the canvas preview still
    // The presets on offer, and why the user's own file was not used, if it was not.
    QList<Preset> presets;
    std::optional<QString> presetsProblem;

    // Builds the controller and its services the first time it is asked for; the home screen
    // starts without a controller and fills `cubit` through this when files arrive.
    std::function<WizardCubit *()> cubitProvider;

    // The controller, built on first need.
    WizardCubit *controller() const { return cubit ? cubit : (cubitProvider ? cubitProvider() : nullptr); }
};
