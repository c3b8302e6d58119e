/*
 * Builds the caption settings as a column of widgets and turns clicks in it into changes for the
 * caller to apply. The source list, file row and style buttons send out functions that take a
 * configuration and return an edited copy, or ask for a file to be picked. Data comes back only
 * through render, which remembers the configuration in m_shown, rebuilds the source list if its
 * texts differ, and decides which rows and messages are visible. Each list row carries an integer
 * entry, which links a configuration to its row and a chosen row to its change.
 */
#include "presentation/watermark_config/caption_section.h"

#include "presentation/shared/widgets/elided_label.h"
#include "presentation/shared/widgets/page_parts.h"
#include "wizard/wizard_state.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// What each entry of the source list stands for: off, a file, or a track counted from 1.
constexpr int kOffEntry = 0;
// Negative, so it can't meet a track number: tracks are counted from 1 and off is 0.
constexpr int kFileEntry = -1;

// Maps a configuration to the entry stored with its row in the source list. A track below 1 is
// raised to 1, so a configuration with track 0 points at the first track.
int entryOf(const CaptionConfig &config)
{
    switch (config.source) {
    case CaptionSource::off: return kOffEntry;
    case CaptionSource::file: return kFileEntry;
    case CaptionSource::track: return int(std::max<qint64>(1, config.track));
    }
    // Reached only when the source holds a value outside the three enumerators; it then counts as
    // off.
    return kOffEntry;
}

} // namespace

// Creates the widgets once; render later only changes their contents and visibility. The widgets
// made without a parent get this section as theirs when the layout takes them, so Qt deletes them
// with it. onChange must hold a function, because it is called unchecked, while onChooseFile may
// be empty.
CaptionSection::CaptionSection(ChangeCallback onChange, std::function<void()> onChooseFile, QWidget *parent)
    : QWidget(parent), m_onChange(std::move(onChange)), m_onChooseFile(std::move(onChooseFile))
{
    setObjectName(QStringLiteral("captionSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel *heading = PageParts::heading(tr("Captions"));
    column->addWidget(heading);

    m_source = new QComboBox;
    m_source->setObjectName(QStringLiteral("captionSourceBox"));
    m_source->setAccessibleName(tr("Captions"));
    m_source->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    heading->setBuddy(m_source);
    // Only the user's own choice counts; showing the state fills and moves the list as well.
    connect(m_source, &QComboBox::activated, this, [this](int index) { sourceChosen(index); });
    column->addWidget(m_source, 0, Qt::AlignLeft);

    // The member is passed, not the parameter, which was moved from in the initialiser list. The
    // row's click handler keeps its own copy.
    column->addWidget(buildFileRow(m_onChooseFile));
    column->addWidget(buildStyleButtons());

    m_status = PageParts::muted();
    m_status->setObjectName(QStringLiteral("captionStatus"));
    column->addWidget(m_status);
    m_problem = new QLabel;
    m_problem->setObjectName(QStringLiteral("captionProblem"));
    m_problem->setProperty("role", QStringLiteral("error"));
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    m_noPicture = PageParts::muted(tr("This file has no picture: its clips get no captions."));
    m_noPicture->setObjectName(QStringLiteral("captionNoPicture"));
    column->addWidget(m_noPicture);

    // With no streams and track 1 chosen, the list starts as Off, Subtitle file… and Track 1,
    // until the first render fills it from the real streams.
    fillSources({}, 1);
}

QWidget *CaptionSection::buildFileRow(const std::function<void()> &onChooseFile)
{
    m_fileRow = new QWidget;
    auto *row = new QHBoxLayout(m_fileRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_fileName = new ElidedLabel;
    m_fileName->setObjectName(QStringLiteral("captionFileName"));
    m_fileName->setElideMode(Qt::ElideMiddle);
    m_chooseFile = new QPushButton(tr("Choose file…"));
    m_chooseFile->setObjectName(QStringLiteral("captionChooseFileButton"));
    m_chooseFile->setProperty("variant", QStringLiteral("outlined"));
    connect(m_chooseFile, &QPushButton::clicked, this, [onChooseFile] {
        if (onChooseFile) onChooseFile();
    });
    row->addWidget(m_fileName, 1);
    row->addWidget(m_chooseFile);
    return m_fileRow;
}

// The four arrays run in parallel: position i gives one button its name, object id, tooltip and
// style. render picks a button by int(config.style), so the values of CaptionStyle must be 0, 1
// and 2 in this same order.
QWidget *CaptionSection::buildStyleButtons()
{
    m_styleRow = new QWidget;
    auto *column = new QVBoxLayout(m_styleRow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(PageParts::heading(tr("Caption Style")));
    const QString names[3] = {tr("Reel"), tr("Classic"), tr("As in the file")};
    const QString ids[3] = {QStringLiteral("captionStyleReel"), QStringLiteral("captionStyleClassic"),
                            QStringLiteral("captionStyleAsInFile")};
    const QString tips[3] = {tr("Large bold lines in the lower third, at most two of them"),
                             tr("Smaller lines at the bottom, as on television"),
                             tr("The subtitle file's own fonts, colours and places")};
    const CaptionStyle styles[3] = {CaptionStyle::reel, CaptionStyle::classic, CaptionStyle::asInFile};
    for (int i = 0; i < 3; ++i) {
        m_styleButtons[i] = new QPushButton(names[i]);
        m_styleButtons[i]->setObjectName(ids[i]);
        m_styleButtons[i]->setToolTip(tips[i]);
        // A separate constant for each pass, so every handler captures the style of its own
        // button.
        const CaptionStyle style = styles[i];
        connect(m_styleButtons[i], &QPushButton::clicked, this,
                [this, style] { m_onChange([style](const CaptionConfig &c) { return c.copyWith({.style = style}); }); });
    }
    column->addWidget(PageParts::segmented({m_styleButtons[0], m_styleButtons[1], m_styleButtons[2]}, this));
    return m_styleRow;
}

// Matches the codec name exactly, including case. trackText uses the answer to mark such tracks as
// pictures.
bool CaptionSection::isBitmapCodec(const QString &codec)
{
    static const QStringList bitmaps{QStringLiteral("dvd_subtitle"), QStringLiteral("hdmv_pgs_subtitle"),
                                     QStringLiteral("dvb_subtitle"), QStringLiteral("xsub"),
                                     QStringLiteral("dvb_teletext")};
    return bitmaps.contains(codec);
}

// Codec "dvd_subtitle" on track 2 gives "Track 2 (dvd_subtitle, pictures)"; an empty codec, as
// fillSources passes for a track the source lacks, gives just "Track 2".
QString CaptionSection::trackText(qint64 track, const QString &codec)
{
    if (codec.isEmpty()) return tr("Track %1").arg(track);
    if (isBitmapCodec(codec)) return tr("Track %1 (%2, pictures)").arg(track).arg(codec);
    return tr("Track %1 (%2)").arg(track).arg(codec);
}

QString CaptionSection::countText(qsizetype cues)
{
    // The plural form of tr takes an int, so a larger count is capped at the int maximum instead
    // of wrapping round.
    const int n = int(std::min<qsizetype>(cues, std::numeric_limits<int>::max()));
    // The singular has its own source text, so one cue reads "1 caption" even when no translation
    // is loaded.
    return n == 1 ? tr("%n caption", nullptr, n) : tr("%n captions", nullptr, n);
}

// Lists Off, the file entry, then the subtitle streams numbered from 1 in stream order; other
// stream types don't count. With one subtitle stream and chosenTrack 3, the rows after the file
// entry are track 1 with its codec, then plain Track 2 and Track 3. A chosenTrack of 0 adds
// nothing.
void CaptionSection::fillSources(const QList<MediaStream> &streams, qint64 chosenTrack)
{
    QStringList texts{tr("Off"), tr("Subtitle file…")};
    QList<int> entries{kOffEntry, kFileEntry};
    qint64 track = 0;
    for (const MediaStream &stream : streams) {
        if (stream.type != QStringLiteral("subtitle")) continue;
        ++track;
        texts << trackText(track, stream.codec);
        entries << int(track);
    }
    // A track chosen for another file stays listed, so the list shows what is set; the reader says what is wrong.
    for (qint64 missing = track + 1; missing <= chosenTrack; ++missing) {
        texts << trackText(missing, QString());
        entries << int(missing);
    }
    // Equal texts imply equal entries, since a row's position fixes its entry. Leaving here keeps
    // the list and its current row untouched when render runs again with the same streams.
    if (texts == m_sourceTexts) return;
    m_sourceTexts = texts;
    const QSignalBlocker blocker(m_source);
    m_source->clear();
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_source->addItem(texts[i], entries[i]);
}

// Turns the user's pick into a change or a file request. Each change edits the configuration it is
// handed, not m_shown, so fields it doesn't name keep the values the receiver has.
void CaptionSection::sourceChosen(int index)
{
    const int entry = m_source->itemData(index).toInt();
    if (entry == kOffEntry) {
        m_onChange([](const CaptionConfig &c) { return c.copyWith({.source = CaptionSource::off}); });
    } else if (entry == kFileEntry && m_shown.filePath.isEmpty()) {
        // A file source needs its file: the choice is made by picking one.
        if (m_onChooseFile) m_onChooseFile();
    } else if (entry == kFileEntry) {
        // Reached only when a path is already set; that path stays in the configuration and no
        // dialog is asked for.
        m_onChange([](const CaptionConfig &c) { return c.copyWith({.source = CaptionSource::file}); });
    } else {
        const qint64 track = entry;
        m_onChange([track](const CaptionConfig &c) {
            return c.copyWith({.source = CaptionSource::track, .track = track});
        });
    }
    // A dialog cancelled leaves the list where the settings are.
    const QSignalBlocker blocker(m_source);
    // m_shown may have been replaced by a render during the callback; the list follows it either
    // way. findData gives -1 for an entry that isn't listed, and max turns that into row 0, Off.
    m_source->setCurrentIndex(std::max(0, m_source->findData(entryOf(m_shown))));
}

void CaptionSection::render(const CaptionConfig &config, const std::optional<CaptionLoad> &load,
                            const QList<MediaStream> &streams, bool picture)
{
    m_shown = config;
    // The list must be filled before the row is set, because refilling clears the current row. The
    // track counts only while it is the source; otherwise 0 keeps leftover track numbers out of
    // the list.
    fillSources(streams, config.source == CaptionSource::track ? config.track : 0);
    {
        const QSignalBlocker blocker(m_source);
        m_source->setCurrentIndex(std::max(0, m_source->findData(entryOf(config))));
    }
    const bool on = config.enabled();
    const bool file = config.source == CaptionSource::file;
    m_fileRow->setVisible(file);
    m_fileName->setFullText(config.filePath.isEmpty() ? tr("No file chosen") : QFileInfo(config.filePath).fileName());
    m_fileName->setToolTip(config.filePath);
    m_noPicture->setVisible(on && !picture);
    // Styles and messages need both a caption source and a picture; without a picture only the
    // m_noPicture note shows.
    const bool details = on && picture;
    m_styleRow->setVisible(details);
    m_styleButtons[int(config.style)]->setChecked(true);

    QString status;
    QString problem;
    // The first matching case wins: a missing file, then a problem, then the captions read, then
    // reading still under way. A problem thus hides any captions loaded with it, and at most one
    // of the two texts is filled. With no load and no missing file, both stay empty and their
    // labels are hidden.
    if (details) {
        if (file && config.filePath.isEmpty() && !load)
            status = tr("Choose a subtitle file to continue.");
        else if (load && load->problem)
            problem = *load->problem;
        else if (load && load->captions)
            status = load->note.isEmpty() ? countText(load->captions->cues.size())
                                          : tr("%1. %2").arg(countText(load->captions->cues.size()), load->note);
        else if (load)
            status = tr("Reading the captions…");
    }
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // Screen readers hear why Continue waits where the choice is made.
    m_source->setAccessibleDescription(problem);
}
