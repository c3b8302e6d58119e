/*
 * Builds the controls for the output frame and translates between them and a FrameConfig. A click
 * or a typed side changes nothing here: it becomes a function that copies the config it is given
 * with one field replaced, and goes out through m_onChange. The result becomes visible through
 * render, which checks buttons and shows or hides rows to match the config. m_manualFieldsShown,
 * written by render, decides both when the number fields are reloaded and whether their validity
 * counts in sizesValid.
 */
#include "presentation/watermark_config/frame_section.h"

#include "data/plan/frame_filter_builder.h"
#include "presentation/shared/widgets/page_parts.h"
#include "presentation/watermark_config/frame_side_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

FrameSection::FrameSection(ChangeCallback onChange, std::function<void()> onValidity, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange))
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(12);
    frame->addWidget(PageParts::heading(tr("Frame Size")));
    frame->addWidget(buildModes());
    // Passed on without a move, since both number fields need their own copy of the callback.
    frame->addWidget(buildManualRow(onValidity));

    m_reelSize = PageParts::muted(QStringLiteral("1080 \u00D7 1920 (9:16)"));
    m_reelSize->setObjectName(QStringLiteral("reelSize"));
    frame->addWidget(m_reelSize);
    frame->addWidget(buildBackgroundRow());
}

QWidget *FrameSection::buildModes()
{
    const QString modeNames[3] = {tr("Original"), tr("Instagram Reel"), tr("Manual")};
    const QString modeIds[3] = {QStringLiteral("frameModeOriginal"), QStringLiteral("frameModeReel"),
                                QStringLiteral("frameModeManual")};
    // The three arrays share one index, and render picks a button with int(frame.mode), so this
    // order has to match the values of FrameSizeMode.
    const FrameSizeMode modes[3] = {FrameSizeMode::original, FrameSizeMode::instagramReel, FrameSizeMode::manual};
    for (int i = 0; i < 3; ++i) {
        m_modeButtons[i] = new QPushButton(modeNames[i]);
        m_modeButtons[i]->setObjectName(modeIds[i]);
        const FrameSizeMode mode = modes[i];
        // clicked comes from the user, not from setChecked, so render can check a button without
        // sending a change back.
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
        // Read aloud alone, "Black" would not say what it colours, so the accessible name adds it.
        m_backgroundButtons[i]->setAccessibleName(tr("Background: %1").arg(m_backgroundButtons[i]->text()));
        connect(m_backgroundButtons[i], &QPushButton::clicked, this, [this, choice] {
            m_onChange([choice](const FrameConfig &f) { return f.copyWith({.background = choice}); });
        });
    }
    background->addWidget(PageParts::segmented({m_backgroundButtons[0], m_backgroundButtons[1]}, this));
    return m_backgroundRow;
}

void FrameSection::render(const FrameConfig &frame, bool shown)
{
    const bool manual = shown && frame.mode == FrameSizeMode::manual;
    // The fields are loaded only when they go from hidden to shown. Reloading on every render
    // would put 1080 back into a field the user has just emptied to type a new number.
    if (manual && !m_manualFieldsShown) {
        m_widthField->restart(frame.manualWidth);
        m_heightField->restart(frame.manualHeight);
    }
    // Stored before the early return, so that a hidden section counts as closed and its fields
    // reload when they next appear.
    m_manualFieldsShown = manual;
    if (!shown) return;

    m_modeButtons[int(frame.mode)]->setChecked(true);
    m_manualRow->setVisible(manual);
    // The note follows the config, not the typed text: while a field is empty or out of range, it
    // still describes the last accepted size.
    const QString note = evenSizeNote(frame.manualWidth, frame.manualHeight);
    m_evenSizeNote->setText(note);
    m_evenSizeNote->setVisible(manual && !note.isEmpty());
    m_reelSize->setVisible(frame.mode == FrameSizeMode::instagramReel);
    m_backgroundRow->setVisible(frame.mode != FrameSizeMode::original);
    m_backgroundButtons[frame.background == FrameBackground::blurred ? 1 : 0]->setChecked(true);
}

bool FrameSection::sizesValid() const
{
    // Hidden fields can't block the page: after typing 0 and switching to Original, this returns
    // true although the width field is still invalid.
    return !m_manualFieldsShown || (m_widthField->isValid() && m_heightField->isValid());
}

QString FrameSection::evenSizeNote(qint64 width, qint64 height)
{
    // 1080 by 1920 gives no note, while 1081 by 1920 gives one naming 1082 by 1920. A side of zero
    // or less gives none either.
    if (width <= 0 || height <= 0 || (width % 2 == 0 && height % 2 == 0)) return {};
    const QSize even = FrameFilterBuilder::encodedFrameSize(QSize(int(width), int(height)));
    return tr("Clips will be %1 \u00D7 %2: video encoders need even sides.").arg(even.width()).arg(even.height());
}
