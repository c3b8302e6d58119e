/*
 * Builds the main window and, when a screen first asks for the controller, the graph of services
 * behind it. Construction fills the gaps in the context with objects the window owns, then lays
 * out a notice line above a page stack and pushes the home screen. The screens reach the
 * controller through a provider in their context, which leads back to controller(). Errors the
 * controller signals are logged and shown in the notice line for ten seconds.
 */
#include "presentation/app/vorlane_app.h"

#include "core/platform/ffmpeg_binary_locator.h"
#include "core/platform/font_locator.h"
#include "data/analyze/break_analyzer.h"
#include "data/analyze/break_cache.h"
#include "data/analyze/face_analyzer.h"
#include "data/analyze/face_cache.h"
#include "data/platform/folder_opener.h"
#include "data/platform/native_ffmpeg_runner.h"
#include "data/platform/native_ffprobe_runner.h"
#include "data/platform/native_keyframe_probe.h"
#include "data/platform/native_storage_accessor.h"
#include "data/platform/qsettings_store.h"
#include "data/presets/preset_catalog.h"
#include "data/run/batch_runner.h"
#include "data/probe/caption_cache.h"
#include "data/probe/caption_reader.h"
#include "data/probe/ffprobe_service.h"
#include "data/run/hardware_accel_detector.h"
#include "data/run/job_runner.h"
#include "data/probe/keyframe_cache.h"
#include "data/package/zip_service.h"
#include "presentation/app/navigator.h"
#include "presentation/shared/desktop_folder_opener.h"
#include "presentation/shared/native_dialogs.h"
#include "presentation/shared/page_stack.h"
#include "wizard/wizard_cubit.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

// Declared in the order of construction; members are destroyed in reverse, the controller first.
struct VorlaneApp::Services {
    // Members initialise in the order they are declared, whatever the order of this list, so a new
    // service belongs below everything its constructor takes.
    explicit Services(const FFmpegBinaryLocator &locator)
        : ffmpegRunner(locator), ffprobeRunner(locator), keyframeReader(locator), keyframeProbe(keyframeReader),
          breakReader(locator), breakFinder(breakReader), captionReader(locator), captionCache(captionReader), faceReader(locator), faceFinder(faceReader), detector(locator), jobRunner(ffmpegRunner, jobStorage, detector, FontLocator::defaultFontPath()),
          batchRunner(jobRunner), probe(ffprobeRunner), cubit(probe, jobRunner, batchRunner, cubitStorage)
    {
        // The job runner and the controller get the same cache, not the reader behind it: given
        // the reader, one of them would miss what the other has already read.
        jobRunner.setKeyframeProbe(&keyframeProbe);
        cubit.setKeyframeProbe(&keyframeProbe);
        jobRunner.setBreakFinder(&breakFinder);
        cubit.setBreakFinder(&breakFinder);
        jobRunner.setCaptionReader(&captionCache);
        cubit.setCaptionReader(&captionCache);
        jobRunner.setFaceFinder(&faceFinder);
        cubit.setFaceFinder(&faceFinder);
        cubit.setSettingsStore(&settings);
    }

    // The window's last choices; the command-line front end never reads them.
    QSettingsStore settings;
    NativeFFmpegRunner ffmpegRunner;
    NativeFFprobeRunner ffprobeRunner;
    NativeKeyframeProbe keyframeReader;
    // The split screen and the job ask for the same source's key frames: read once.
    KeyframeCache keyframeProbe;
    BreakAnalyzer breakReader;
    // The same for the pauses and changes of scene, when cuts seek them.
    BreakCache breakFinder;
    CaptionReader captionReader;
    // The frame screen and the job read the same captions: once.
    CaptionCache captionCache;
    FaceAnalyzer faceReader;
    // The frame screen and the job seek the same source's faces: once.
    FaceCache faceFinder;
    // cancel() ends an accessor's running free-space query, so the job and the controller have one
    // each and do not end the other's.
    NativeStorageAccessor jobStorage;
    NativeStorageAccessor cubitStorage;
    HardwareAccelDetector detector;
    JobRunner jobRunner;
    BatchRunner batchRunner;
    FFprobeService probe;
    WizardCubit cubit;
};

VorlaneApp::VorlaneApp(QWidget *parent) : VorlaneApp(ScreenContext{}, parent) {}

VorlaneApp::VorlaneApp(const ScreenContext &injected, QWidget *parent) : QMainWindow(parent), m_context(injected)
{
    if (!m_context.dialogs) {
        m_ownDialogs = std::make_unique<QtNativeDialogs>();
        m_context.dialogs = m_ownDialogs.get();
    }
    if (!m_context.zip) {
        m_ownZip = std::make_unique<ZipService>();
        m_context.zip = m_ownZip.get();
    }
    if (!m_context.folderOpener) {
        m_ownFolderOpener = std::make_unique<DesktopFolderOpener>();
        m_context.folderOpener = m_ownFolderOpener.get();
    }
    if (!m_context.locator) {
        m_ownLocator = std::make_unique<FFmpegBinaryLocator>();
        m_context.locator = m_ownLocator.get();
    }
    // An injected empty list counts as none given, so the user's file is loaded then too.
    if (m_context.presets.isEmpty()) {
        const PresetCatalog::Loaded presets = PresetCatalog::load(PresetCatalog::userFilePath());
        m_context.presets = presets.presets;
        m_context.presetsProblem = presets.problem;
    }
    setUp();
}

VorlaneApp::~VorlaneApp()
{
    // An injected controller is closed here too, though not deleted; its owner may have closed it
    // already.
    if (m_context.cubit && !m_context.cubit->isClosed()) m_context.cubit->close();
    // Pages hold plain pointers to the controller and the seams: they go first.
    delete m_stack;
    m_stack = nullptr;
    // Left to the implicit order, m_services, declared first, would go last, after the locator it
    // was built from.
    m_services.reset();
}

void VorlaneApp::setUp()
{
    setWindowTitle(tr("Vorlane"));
    resize(1000, 720);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // A non-blocking line for errors that reached the controller; the user may go on working.
    m_notice = new QLabel(central);
    m_notice->setProperty("role", QStringLiteral("error"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(24, 8, 24, 8);
    m_notice->setAccessibleName(tr("Error message"));
    m_notice->hide();
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(10000);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QLabel::hide);

    m_stack = new PageStack(central);
    layout->addWidget(m_notice);
    // The stretch gives the pages all spare height; the hidden notice takes none.
    layout->addWidget(m_stack, 1);
    setCentralWidget(central);

    m_context.stack = m_stack;
    m_context.cubitProvider = [this] { return controller(); };
    // An injected controller passes through adopt() like a built one, so its errors reach the
    // notice; controller() then finds it and builds no services.
    if (m_context.cubit) {
        WizardCubit *given = m_context.cubit;
        m_context.cubit = nullptr;
        adopt(given);
    }
    // The navigator copies the context, so every slot must be filled before this line.
    m_navigator = new Navigator(m_context, this);
    m_stack->push(m_navigator->create(ScreenId::home));
}

// Builds at most once, because adopt() fills the slot tested here.
WizardCubit *VorlaneApp::controller()
{
    if (!m_context.cubit) {
        m_services = std::make_unique<Services>(*m_context.locator);
        adopt(&m_services->cubit);
    }
    return m_context.cubit;
}

// Call once per controller: a second call would connect a second handler and log each error twice.
void VorlaneApp::adopt(WizardCubit *cubit)
{
    m_context.cubit = cubit;
    connect(cubit, &WizardCubit::errorOccurred, this, [this](const QString &message) {
        qWarning().noquote() << "Vorlane:" << message;
        showNotice(message);
    });
}

void VorlaneApp::showNotice(const QString &message)
{
    m_notice->setText(message);
    m_notice->show();
    // Starting a running timer restarts it: a message 8 s after another stays until 18 s after the
    // first.
    m_noticeTimer->start();
}

// Hiding the label keeps its old text, hence the test. isHidden() looks at the label alone, so
// this also works before the window is shown.
QString VorlaneApp::noticeText() const
{
    return m_notice->isHidden() ? QString() : m_notice->text();
}
