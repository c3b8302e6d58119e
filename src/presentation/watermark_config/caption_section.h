#pragma once

#include "domain/models/caption_config.h"
#include "domain/models/media_stream.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class ElidedLabel;
class QComboBox;
class QLabel;
class QPushButton;
struct CaptionLoad;

// Captions burned into the clips: where they come from (a subtitle file or one of the source's
// subtitle tracks), how they look, and how their reading went. It keeps no settings: it shows
// what it is given and sends every edit out as a change; a file is picked through onChooseFile.
class CaptionSection : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<CaptionConfig(const CaptionConfig &)>;
    using ChangeCallback = std::function<void(const Change &)>;

    CaptionSection(ChangeCallback onChange, std::function<void()> onChooseFile, QWidget *parent = nullptr);

    // streams: the source's streams, whose subtitle tracks are offered; picture: whether the
    // source has a picture to draw captions on.
    void render(const CaptionConfig &config, const std::optional<CaptionLoad> &load, const QList<MediaStream> &streams,
                bool picture);

    QComboBox *sourceBox() const { return m_source; }
    // What the reading found, or that it runs.
    QLabel *statusText() const { return m_status; }
    // Why the captions cannot be used.
    QLabel *problemText() const { return m_problem; }

    // Subtitles stored as pictures: listed, but the reader cannot restyle them and says so.
    static bool isBitmapCodec(const QString &codec);
    static QString trackText(qint64 track, const QString &codec);
    static QString countText(qsizetype cues);

private:
    QWidget *buildFileRow(const std::function<void()> &onChooseFile);
    QWidget *buildStyleButtons();
    void fillSources(const QList<MediaStream> &streams, qint64 chosenTrack);
    void sourceChosen(int index);

    ChangeCallback m_onChange;
    std::function<void()> m_onChooseFile;
    CaptionConfig m_shown;
    QComboBox *m_source = nullptr;
    QStringList m_sourceTexts;
    QWidget *m_fileRow = nullptr;
    ElidedLabel *m_fileName = nullptr;
    QPushButton *m_chooseFile = nullptr;
    QWidget *m_styleRow = nullptr;
    QPushButton *m_styleButtons[3] = {};
    QLabel *m_status = nullptr;
    QLabel *m_problem = nullptr;
    QLabel *m_noPicture = nullptr;
};
