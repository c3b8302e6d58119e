#pragma once

#include "presentation/shared/screen_context.h"

#include <QMainWindow>

#include <memory>

class FFmpegBinaryLocator;
class FolderOpener;
class Navigator;
class NativeDialogs;
class PageStack;
class ZipService;
class QLabel;
class QTimer;

// The main window: the page stack with the home screen as its only page, and the one object
// graph behind the wizard, built the first time a screen asks for the controller.
class VorlaneApp : public QMainWindow {
    Q_OBJECT
public:
    // The real services, built on first need.
    explicit VorlaneApp(QWidget *parent = nullptr);
    // Tests hand in their own controller and seams; missing pieces get the real ones. `stack` is ignored.
    explicit VorlaneApp(const ScreenContext &injected, QWidget *parent = nullptr);
    // Closes the controller, then takes the pages down before the services they point to.
    ~VorlaneApp() override;

    PageStack *stack() const { return m_stack; }
    // The controller, wiring the services the first time.
    WizardCubit *controller();
    bool servicesBuilt() const { return m_context.cubit != nullptr; }
    // The last message shown for an error that reached the controller; empty when none is shown.
    QString noticeText() const;

private:
    struct Services;

    void setUp();
    void adopt(WizardCubit *cubit);
    void showNotice(const QString &message);

    std::unique_ptr<Services> m_services;
    std::unique_ptr<NativeDialogs> m_ownDialogs;
    std::unique_ptr<ZipService> m_ownZip;
    std::unique_ptr<FolderOpener> m_ownFolderOpener;
    std::unique_ptr<FFmpegBinaryLocator> m_ownLocator;
    ScreenContext m_context;
    PageStack *m_stack = nullptr;
    Navigator *m_navigator = nullptr;
    QLabel *m_notice = nullptr;
    QTimer *m_noticeTimer = nullptr;
};
