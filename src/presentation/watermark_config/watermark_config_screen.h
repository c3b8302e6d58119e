#pragma once

#include "presentation/shared/screen_context.h"
#include "presentation/shared/screen_id.h"
#include "wizard/wizard_state.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <chrono>

class CaptionSection;
class FrameCanvasEditor;
class FramePreviewProvider;
class FrameSection;
class PageFrame;
class PartLabelSection;
class QBoxLayout;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class WatermarkPositionGrid;
class WatermarkSection;

// The step that sets the output frame, the burned-in part number, the captions and the watermark. It keeps
// no settings: every section shows the wizard state and every edit goes to the controller.
class WatermarkConfigScreen : public QWidget {
    Q_OBJECT
public:
    // From this page width on, the canvas stands left of a scrolling column of controls.
    static constexpr int kSideBySideWidth = 1000;
    static constexpr int kCanvasPanelMinWidth = 340;

    explicit WatermarkConfigScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~WatermarkConfigScreen() override;

    // The frame the canvas shows: the source's own size, the reel, or the manual size.
    static QSize previewFrameSize(const WizardState &state);
    // Whether the watermark settings are complete enough to go on.
    static bool watermarkComplete(const WatermarkConfig &config);
    // Whether the captions as set can go with the clips: off, or read without a problem.
    static bool captionsReady(const WizardState &state);

    PageFrame *frame() const { return m_frame; }
    FrameCanvasEditor *canvasEditor() const { return m_editor; }
    WatermarkPositionGrid *positionGrid() const;
    bool isSideBySide() const { return m_sideBySide; }

signals:
    // Where the user wants to go from here.
    void navigationRequested(ScreenId screen);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildCanvasPanel();
    QWidget *buildBody();
    void render(const WizardState &state);
    void rerender();
    void renderCanvas(const WizardState &state);
    // How many clips the split gives the selected file; at least one.
    static qint64 clipCount(const WizardState &state);
    void arrange();
    void fitCanvas();
    void browseImage();
    void browseCaptions();
    void requestStill(const MediaFile &media);
    void timeMoved();
    // The still at the slider's time: one at a time, the newest time once the last one is in.
    void requestTimedStill();
    // Before the user picks a time, the canvas shows the first caption once the captions are read.
    void followCaptions(const WizardState &state);
    QImage watermarkImage(const WatermarkConfig &config);

    ScreenContext m_context;
    PageFrame *m_frame = nullptr;
    QBoxLayout *m_bodyLayout = nullptr;
    QScrollArea *m_controlsScroll = nullptr;
    QWidget *m_controls = nullptr;
    QVBoxLayout *m_controlsLayout = nullptr;
    QWidget *m_canvasPanel = nullptr;
    bool m_sideBySide = false;
    bool m_hasVideo = false;

    // The frame and the part number, with the canvas under them in one column: only for a picture.
    QWidget *m_pictureSections = nullptr;
    FrameSection *m_frameSection = nullptr;
    PartLabelSection *m_partLabelSection = nullptr;
    CaptionSection *m_captionSection = nullptr;
    WatermarkSection *m_watermarkSection = nullptr;
    FrameCanvasEditor *m_editor = nullptr;

    FramePreviewProvider *m_previews = nullptr;
    QString m_stillPath;
    // Counts the stills asked for: only the newest one's answer is shown.
    quint64 m_stillRequest = 0;
    bool m_timedStillRunning = false;
    bool m_timedStillWanted = false;
    bool m_timeFollowsCaptions = true;
    // Waits for the slider to pause a moment before a still is asked for.
    QTimer *m_stillDelay = nullptr;
    QString m_watermarkImagePath;
    QImage m_watermarkImage;
};
