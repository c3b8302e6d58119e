#pragma once

#include "domain/models/natural_breaks.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
struct BreakReading;

// Whether cuts move to natural breaks: pauses, and changes of scene as well, with the reading of
// the file while it runs (progress and a way to stop it) and what it found or why it could not.
// It keeps no settings: it shows what it is given and sends every choice out.
class NaturalBreaksSection : public QWidget {
    Q_OBJECT
public:
    using KindsCallback = std::function<void(BreakKinds)>;
    using CancelCallback = std::function<void()>;

    NaturalBreaksSection(KindsCallback onKinds, CancelCallback onCancel, QWidget *parent = nullptr);

    void render(BreakKinds kinds, const std::optional<BreakReading> &reading);

    QCheckBox *breaksSwitch() const { return m_breaksSwitch; }
    QCheckBox *scenesSwitch() const { return m_scenesSwitch; }
    // How the reading goes, what it found, or why nothing could be found.
    QLabel *readingText() const { return m_readingText; }
    QProgressBar *readingProgress() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    static QString foundText(const NaturalBreaks &breaks, bool withScenes);

    KindsCallback m_onKinds;
    QCheckBox *m_breaksSwitch = nullptr;
    QCheckBox *m_scenesSwitch = nullptr;
    QWidget *m_readingRow = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_readingText = nullptr;
};
