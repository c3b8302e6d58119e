#pragma once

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
};
