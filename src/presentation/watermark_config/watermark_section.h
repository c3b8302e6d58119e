#pragma once

#include "domain/models/watermark_config.h"

#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSlider;
class WatermarkPositionGrid;

// The watermark, for every source: on or off, its text or image, where it stands, how opaque
// and how large. It keeps no settings: it shows the watermark it is given and sends every edit
// out as a change.
class WatermarkSection : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<WatermarkConfig(const WatermarkConfig &)>;
    using ChangeCallback = std::function<void(const Change &)>;

    // Sliders count in fine steps so that they move without visible notches.
    static constexpr int kOpacitySteps = 1000; // per 1.0
    static constexpr int kSizeSteps = 100;     // per percent

    // onBrowse: the user asks to choose an image.
    WatermarkSection(WatermarkPosition position, ChangeCallback onChange, std::function<void()> onBrowse,
                     QWidget *parent = nullptr);

    // complete: whether the watermark is complete enough to go on; frameWidth: the width of the
    // frame the clips get, for the text's size.
    void render(const WatermarkConfig &config, bool complete, qint64 frameWidth);

    WatermarkPositionGrid *positionGrid() const { return m_grid; }

    static QString opacityText(double opacity);
    static QString sizeText(double scalePercent);
    // The size slider's label: a share of the frame's width for an image, the text's pixel size
    // on the frame for text.
    static QString sizeText(const WatermarkConfig &config, qint64 frameWidth);

private:
    QWidget *buildTypeButtons();
    QWidget *buildTextRow();
    QWidget *buildImageRow(const std::function<void()> &onBrowse);
    QLayout *buildPlacement(WatermarkPosition position);
    QLayout *buildSliders();
    void revealRequiredField(const WatermarkConfig &config, bool complete);

    ChangeCallback m_onChange;
    QCheckBox *m_switch = nullptr;
    QWidget *m_details = nullptr;
    QPushButton *m_typeButtons[2] = {};
    QWidget *m_textRow = nullptr;
    QLineEdit *m_textField = nullptr;
    QLabel *m_textMissing = nullptr;
    QCheckBox *m_outlineSwitch = nullptr;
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
    // The watermark last shown, to see when a field has newly become required.
    std::optional<WatermarkConfig> m_shown;
};
