#pragma once

#include "presentation/shared/screen_context.h"
#include "wizard/wizard_state.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <optional>

class ElidedLabel;
class FrameCanvasEditor;
class FramePreviewProvider;
class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;
class WatermarkPositionGrid;
class PageFrame;

// The step that sets the output frame, the burned-in part number and the watermark. It keeps
// no settings: every control shows the wizard state and every edit goes to the controller.
class WatermarkConfigScreen : public QWidget {
    Q_OBJECT
public:
    // From this page width on, the canvas stands left of a scrolling column of controls.
    static constexpr int kSideBySideWidth = 1000;
    static constexpr int kCanvasPanelMinWidth = 340;

    // Sliders count in fine steps so that they move without visible notches.
    static constexpr int kOpacitySteps = 1000; // per 1.0
    static constexpr int kSizeSteps = 100;     // per percent

    explicit WatermarkConfigScreen(const ScreenContext &context, QWidget *parent = nullptr);
    ~WatermarkConfigScreen() override;

    // The frame the canvas shows: the source's own size, the reel, or the manual size.
    static QSize previewFrameSize(const WizardState &state);
    // Whether the watermark settings are complete enough to go on.
    static bool watermarkComplete(const WatermarkConfig &config);
    static QString opacityText(double opacity);
    static QString sizeText(double scalePercent);
    // The size slider's label: a share of the frame's width for an image, the text's pixel size
    // on the frame for text.
    static QString sizeText(const WatermarkConfig &config, qint64 frameWidth);
    // What odd manual sides become in the clips; empty when both sides are even.
    static QString evenSizeNote(qint64 width, qint64 height);

    PageFrame *frame() const { return m_frame; }
    FrameCanvasEditor *canvasEditor() const { return m_editor; }
    WatermarkPositionGrid *positionGrid() const { return m_grid; }
    bool isSideBySide() const { return m_sideBySide; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class NumericField;

    void render(const WizardState &state);
    void renderFrameSection(const WizardState &state, bool shown);
    void renderWatermarkSection(const WatermarkConfig &config);
    void rerender();
    void arrange();
    void fitCanvas();
    void revealRequiredField(const WatermarkConfig &config);
    void browseImage();
    void requestStill(const MediaFile &media);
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

    QWidget *m_frameSection = nullptr;
    QPushButton *m_modeButtons[3] = {};
    QWidget *m_manualRow = nullptr;
    NumericField *m_widthField = nullptr;
    NumericField *m_heightField = nullptr;
    QLabel *m_evenSizeNote = nullptr;
    QLabel *m_reelSize = nullptr;
    QWidget *m_backgroundRow = nullptr;
    QPushButton *m_backgroundButtons[2] = {};
    QCheckBox *m_partNumberSwitch = nullptr;
    QCheckBox *m_labelOutlineSwitch = nullptr;
    FrameCanvasEditor *m_editor = nullptr;
    bool m_manualFieldsShown = false;

    QCheckBox *m_watermarkSwitch = nullptr;
    QWidget *m_watermarkDetails = nullptr;
    QPushButton *m_typeButtons[2] = {};
    QWidget *m_textRow = nullptr;
    QLineEdit *m_textField = nullptr;
    QLabel *m_textMissing = nullptr;
    QCheckBox *m_textOutlineSwitch = nullptr;
    bool m_textFieldShown = false;
    QWidget *m_imageRow = nullptr;
    ElidedLabel *m_imagePath = nullptr;
    QPushButton *m_browse = nullptr;
    QLabel *m_imageMissing = nullptr;
    WatermarkPositionGrid *m_grid = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QSlider *m_opacitySlider = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QSlider *m_sizeSlider = nullptr;

    FramePreviewProvider *m_previews = nullptr;
    QString m_stillPath;
    QString m_watermarkImagePath;
    QImage m_watermarkImage;
    // The watermark last shown, to see when a field has newly become required.
    std::optional<WatermarkConfig> m_shownWatermark;
};
