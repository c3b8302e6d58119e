#pragma once

#include "domain/models/frame_config.h"

#include <QWidget>

#include <functional>

class FrameSideField;
class QLabel;
class QPushButton;

// The output frame's size and what fills its bars, for sources with a picture. It keeps no
// settings: it shows the frame it is given and sends every edit out as a change.
class FrameSection : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<FrameConfig(const FrameConfig &)>;
    using ChangeCallback = std::function<void(const Change &)>;

    // onValidity: a manual side became valid or invalid.
    FrameSection(ChangeCallback onChange, std::function<void()> onValidity, QWidget *parent = nullptr);

    // shown: whether the source has a picture to frame.
    void render(const FrameConfig &frame, bool shown);
    // False while a shown manual side holds a size no frame can have.
    bool sizesValid() const;

    // What odd manual sides become in the clips; empty when both sides are even.
    static QString evenSizeNote(qint64 width, qint64 height);

private:
    QWidget *buildModes();
    QWidget *buildManualRow(const std::function<void()> &onValidity);
    QWidget *buildBackgroundRow();

    ChangeCallback m_onChange;
    QPushButton *m_modeButtons[3] = {};
    QWidget *m_manualRow = nullptr;
    FrameSideField *m_widthField = nullptr;
    FrameSideField *m_heightField = nullptr;
    QLabel *m_evenSizeNote = nullptr;
    QLabel *m_reelSize = nullptr;
    QWidget *m_backgroundRow = nullptr;
    QPushButton *m_backgroundButtons[2] = {};
    bool m_manualFieldsShown = false;
};
