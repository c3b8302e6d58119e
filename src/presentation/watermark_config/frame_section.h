#pragma once

#include "domain/models/frame_config.h"
#include "wizard/wizard_state.h"

#include <QWidget>

#include <functional>
#include <optional>

class FrameSideField;
class QLabel;
class QPushButton;
class ToggleSwitch;

// The output frame's size, what fills its bars and whether its window follows the faces, for
// sources with a picture. It keeps no settings: it shows the frame it is given and sends every
// edit out as a change.
class FrameSection : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<FrameConfig(const FrameConfig &)>;
    using ChangeCallback = std::function<void(const Change &)>;

    // onValidity: a manual side became valid or invalid.
    FrameSection(ChangeCallback onChange, std::function<void()> onValidity, QWidget *parent = nullptr);

    // Gets the user's choice to follow the faces, which is more than a change of the frame: the
    // controller zooms a fitted picture to fill the frame as well.
    void setFollowCallback(std::function<void(bool)> onFollow);

    // faces: the search for the faces the frame follows, if one was made. shown: whether the
    // source has a picture to frame.
    void render(const FrameConfig &frame, const std::optional<FaceReading> &faces, bool shown);
    // False while a shown manual side holds a size no frame can have.
    bool sizesValid() const;

    // What odd manual sides become in the clips; empty when both sides are even.
    static QString evenSizeNote(qint64 width, qint64 height);
    // What the search for faces has come to, in a line; empty for a problem, which is said as it is.
    static QString faceStatus(const FaceReading &reading);

private:
    QWidget *buildModes();
    QWidget *buildManualRow(const std::function<void()> &onValidity);
    QWidget *buildBackgroundRow();
    QWidget *buildFollowRow();
    void renderFaces(const std::optional<FaceReading> &faces, bool follows);

    ChangeCallback m_onChange;
    QPushButton *m_modeButtons[3] = {};
    QWidget *m_manualRow = nullptr;
    FrameSideField *m_widthField = nullptr;
    FrameSideField *m_heightField = nullptr;
    QLabel *m_evenSizeNote = nullptr;
    QLabel *m_reelSize = nullptr;
    QWidget *m_backgroundRow = nullptr;
    QPushButton *m_backgroundButtons[2] = {};
    QWidget *m_followRow = nullptr;
    ToggleSwitch *m_followSwitch = nullptr;
    QLabel *m_faceStatus = nullptr;
    QLabel *m_faceProblem = nullptr;
    std::function<void(bool)> m_onFollow;
    bool m_manualFieldsShown = false;
};
