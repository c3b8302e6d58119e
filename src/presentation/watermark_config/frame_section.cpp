/*
 * Builds the frame controls once and then repaints them from whatever FrameConfig render() is
 * given. An edit leaves as a function that takes a frame and returns a changed copy, so whoever
 * owns the settings applies it to the current frame and the section holds no copy that could go
 * stale. The new state is expected back through render(). The one state kept between renders is
 * whether the manual fields are on show, which decides when their text is refilled and whether it
 * counts as valid.
 */
#include "presentation/watermark_config/frame_section.h"

#include "data/plan/frame_filter_builder.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/toggle_switch.h"
#include "presentation/watermark_config/frame_side_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

// onChange is called without a check on a click, so it must not be empty. The build methods fill
// the member pointers that render() uses unchecked, so all of them must run here.
FrameSection::FrameSection(ChangeCallback onChange, std::function<void()> onValidity, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(12);
    frame->addWidget(PageParts::heading(tr("Frame Size")));
    frame->addWidget(buildModes());
    frame->addWidget(buildManualRow(onValidity));

    // A fixed text that render() only shows or hides; it has to agree with the size
    // WatermarkConfigScreen::previewFrameSize returns for this mode.
    m_reelSize = PageParts::muted(QStringLiteral("1080 \u00D7 1920 (9:16)"));
    m_reelSize->setObjectName(QStringLiteral("reelSize"));
    frame->addWidget(m_reelSize);
    frame->addWidget(buildBackgroundRow());
    frame->addWidget(buildFollowRow());
}

void FrameSection::setFollowCallback(std::function<void(bool)> onFollow)
{
    m_onFollow = std::move(onFollow);
}

QWidget *FrameSection::buildModes()
{
    const QString modeNames[3] = {tr("Original"), tr("Instagram Reel"), tr("Manual")};
    const QString modeIds[3] = {QStringLiteral("frameModeOriginal"), QStringLiteral("frameModeReel"),
                                QStringLiteral("frameModeManual")};
    // The three arrays run in parallel, and render() finds the button to check by int(frame.mode),
    // so this order must match the numeric values of FrameSizeMode.
    const FrameSizeMode modes[3] = {FrameSizeMode::original, FrameSizeMode::instagramReel, FrameSizeMode::manual};
    for (int i = 0; i < 3; ++i) {
        m_modeButtons[i] = new QPushButton(modeNames[i]);
        m_modeButtons[i]->setObjectName(modeIds[i]);
        const FrameSizeMode mode = modes[i];
        connect(m_modeButtons[i], &QPushButton::clicked, this,
                [this, mode] { m_onChange([mode](const FrameConfig &f) { return f.copyWith({.mode = mode}); }); });
    }
    return PageParts::segmented({m_modeButtons[0], m_modeButtons[1], m_modeButtons[2]}, this);
}

QWidget *FrameSection::buildManualRow(const std::function<void()> &onValidity)
{
    m_manualRow = new QWidget;
    auto *manual = new QVBoxLayout(m_manualRow);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(6);
    auto *sizes = new QHBoxLayout;
    sizes->setSpacing(12);
    // Each field changes only its own side, so typing a width leaves the stored height alone. Both
    // share onValidity, which makes the screen render again and ask sizesValid().
    m_widthField = new FrameSideField(
        tr("Width"), QStringLiteral("manualWidthField"),
        [this](qint64 v) { m_onChange([v](const FrameConfig &f) { return f.copyWith({.manualWidth = v}); }); },
        onValidity);
    m_heightField = new FrameSideField(
        tr("Height"), QStringLiteral("manualHeightField"),
        [this](qint64 v) { m_onChange([v](const FrameConfig &f) { return f.copyWith({.manualHeight = v}); }); },
        onValidity);
    sizes->addWidget(m_widthField, 0, Qt::AlignTop);
    sizes->addWidget(m_heightField, 0, Qt::AlignTop);
    sizes->addStretch(1);
    manual->addLayout(sizes);
    m_evenSizeNote = PageParts::muted();
    m_evenSizeNote->setObjectName(QStringLiteral("evenSizeNote"));
    manual->addWidget(m_evenSizeNote);
    return m_manualRow;
}

// What fills the bars of a reframed picture.
QWidget *FrameSection::buildBackgroundRow()
{
    m_backgroundRow = new QWidget;
    auto *background = new QVBoxLayout(m_backgroundRow);
    background->setContentsMargins(0, 0, 0, 0);
    background->setSpacing(8);
    background->addWidget(PageParts::heading(tr("Background")));
    m_backgroundButtons[0] = new QPushButton(tr("Black"));
    m_backgroundButtons[0]->setObjectName(QStringLiteral("backgroundBlack"));
    m_backgroundButtons[1] = new QPushButton(tr("Blurred"));
    m_backgroundButtons[1]->setObjectName(QStringLiteral("backgroundBlurred"));
    for (int i = 0; i < 2; ++i) {
        const FrameBackground choice = i == 0 ? FrameBackground::black : FrameBackground::blurred;
        // A screen reader would otherwise say only "Black", without telling what is black.
        m_backgroundButtons[i]->setAccessibleName(tr("Background: %1").arg(m_backgroundButtons[i]->text()));
        connect(m_backgroundButtons[i], &QPushButton::clicked, this, [this, choice] {
            m_onChange([choice](const FrameConfig &f) { return f.copyWith({.background = choice}); });
        });
    }
    background->addWidget(PageParts::segmented({m_backgroundButtons[0], m_backgroundButtons[1]}, this));
    return m_backgroundRow;
}

// Whether the window follows the speaker, and how far the search for faces has come.
QWidget *FrameSection::buildFollowRow()
{
    m_followRow = new QWidget;
    auto *column = new QVBoxLayout(m_followRow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_followSwitch = new ToggleSwitch(tr("Follow faces"));
    m_followSwitch->setObjectName(QStringLiteral("followFacesSwitch"));
    // clicked comes only from the user, whereas toggled would also fire on the setChecked() in
    // render() and send the shown state back as a new choice.
    connect(m_followSwitch, &QCheckBox::clicked, this, [this](bool on) {
        if (m_onFollow) m_onFollow(on);
    });
    column->addWidget(PageParts::switchRow(
        m_followSwitch,
        tr("The frame follows the speaker; where you place the picture is where it rests when nobody is in view.")));
    m_faceStatus = PageParts::muted();
    m_faceStatus->setObjectName(QStringLiteral("faceStatus"));
    column->addWidget(m_faceStatus);
    m_faceProblem = new QLabel;
    m_faceProblem->setObjectName(QStringLiteral("faceProblem"));
    m_faceProblem->setProperty("role", QStringLiteral("error"));
    m_faceProblem->setWordWrap(true);
    column->addWidget(m_faceProblem);
    return m_followRow;
}

void FrameSection::render(const FrameConfig &frame, const std::optional<FaceReading> &faces, bool shown)
{
    const bool manual = shown && frame.mode == FrameSizeMode::manual;
    // The fields are refilled only when they come into view. Every edit leads back here, so
    // refilling each time would overwrite the text being typed: a field just emptied would at once
    // get its stored number back.
    if (manual && !m_manualFieldsShown) {
        m_widthField->restart(frame.manualWidth);
        m_heightField->restart(frame.manualHeight);
    }
    // Set before the early return, so that a source without a picture also ends the editing
    // session and the next showing starts from the stored sizes.
    m_manualFieldsShown = manual;
    if (!shown) return;

    m_modeButtons[int(frame.mode)]->setChecked(true);
    m_manualRow->setVisible(manual);
    // Made from the stored sizes, not the typed text: while a field is empty, the note still
    // speaks of the last size reported.
    const QString note = evenSizeNote(frame.manualWidth, frame.manualHeight);
    m_evenSizeNote->setText(note);
    m_evenSizeNote->setVisible(manual && !note.isEmpty());
    m_reelSize->setVisible(frame.mode == FrameSizeMode::instagramReel);
    m_backgroundRow->setVisible(frame.mode != FrameSizeMode::original);
    m_backgroundButtons[frame.background == FrameBackground::blurred ? 1 : 0]->setChecked(true);
    // The original frame is the whole picture: it has no window that could follow anyone.
    m_followRow->setVisible(frame.mode != FrameSizeMode::original);
    m_followSwitch->setChecked(frame.effective().followFaces);
    renderFaces(faces, frame.effective().followFaces);
}

// At most one of the two labels is visible: a problem replaces the status, and both are empty when
// the frame does not follow.
void FrameSection::renderFaces(const std::optional<FaceReading> &faces, bool follows)
{
    const bool problem = follows && faces && faces->problem;
    const QString status = follows && faces && !problem ? faceStatus(*faces) : QString();
    m_faceStatus->setText(status);
    m_faceStatus->setVisible(!status.isEmpty());
    m_faceProblem->setText(problem ? tr("%1 The frame stays where you placed it.").arg(*faces->problem) : QString());
    m_faceProblem->setVisible(problem);
    // Repeats the visible line on the switch for screen readers, and clears it when there is
    // nothing to say.
    m_followSwitch->setAccessibleDescription(problem ? m_faceProblem->text() : status);
}

QString FrameSection::faceStatus(const FaceReading &reading)
{
    if (reading.problem) return {};
    if (reading.isRunning()) return tr("Finding faces… %1%").arg(std::clamp(reading.percent, 0, 100));
    // The track is read unchecked: a reading with no problem that is no longer running must have
    // one.
    const QList<FaceSample> &samples = reading.track->samples;
    // Counts pictures, not faces: three faces in one picture count once.
    const auto withFaces =
        std::count_if(samples.begin(), samples.end(), [](const FaceSample &s) { return !s.faces.isEmpty(); });
    // An empty list of samples ends here too, which keeps the division below from dividing by
    // zero.
    if (withFaces == 0) return tr("No faces found: the frame stays where you placed it.");
    // A face in a few pictures is still a face found: never "0%".
    const qint64 percent = std::max<qint64>(1, std::llround(100.0 * double(withFaces) / double(samples.size())));
    // With a face in 1 of 400 pictures, 0.25 rounds to 0 and is raised to 1; with 399 of 400,
    // 99.75 rounds to 100.
    return tr("Faces found in %1% of the pictures.").arg(percent);
}

// Answers for the last render(), so render the new state first. Hidden fields count as valid,
// whatever text they still hold.
bool FrameSection::sizesValid() const
{
    return !m_manualFieldsShown || (m_widthField->isValid() && m_heightField->isValid());
}

QString FrameSection::evenSizeNote(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0 || (width % 2 == 0 && height % 2 == 0)) return {};
    // The same call gives the preview its size, so note and canvas agree: 1081 by 1920 becomes
    // 1082 by 1920.
    const QSize even = FrameFilterBuilder::encodedFrameSize(QSize(int(width), int(height)));
    return tr("Clips will be %1 \u00D7 %2: video encoders need even sides.").arg(even.width()).arg(even.height());
}
