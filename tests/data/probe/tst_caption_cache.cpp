// Captions are read once for the screens and the job: a subtitle file again only once it changed,
// a track again only once its source did; a failed read is not kept.
#include "data/probe/caption_cache.h"
#include "support/fake_caption_reader.h"
#include "support/media_file_builder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestCaptionCache : public QObject {
    Q_OBJECT
private slots:
    void readsOnceWhileNothingChanges()
    {
        QTemporaryDir dir;
        const QString subtitles = dir.filePath(QStringLiteral("talk.srt"));
        const QString source = dir.filePath(QStringLiteral("talk.mp4"));
        QVERIFY(writeFile(subtitles, "1"));
        QVERIFY(writeFile(source, "video"));
        FakeCaptionReader reader;
        reader.answer = Captions{{{1s, 2s, QStringLiteral("Hi")}}, {}};
        CaptionCache cache(reader);
        const MediaFile media = MediaFileBuilder(source).video().lasting(10s);
        const CaptionConfig file = CaptionConfig{}.copyWith({.source = CaptionSource::file, .filePath = subtitles});

        const auto read = [&](const CaptionConfig &config) {
            QFuture<Captions> future = cache.captions(media, config);
            QTRY_VERIFY(future.isFinished());
            QCoreApplication::processEvents();
        };
        read(file);
        read(file);
        QCOMPARE(reader.requests.size(), 1);
        // Edited: read again.
        QVERIFY(writeFile(subtitles, "12"));
        read(file);
        QCOMPARE(reader.requests.size(), 2);

        const CaptionConfig track = CaptionConfig{}.copyWith({.source = CaptionSource::track, .track = 1});
        read(track);
        read(track);
        read(track.copyWith({.track = 2}));
        QCOMPARE(reader.requests.size(), 4);

        // A refusal is not remembered: the next ask tries again.
        reader.answer.reset();
        reader.problem = QStringLiteral("This file has no subtitle track 3.");
        read(track.copyWith({.track = 3}));
        read(track.copyWith({.track = 3}));
        QCOMPARE(reader.requests.size(), 6);
    }
};

QTEST_GUILESS_MAIN(TestCaptionCache)
#include "tst_caption_cache.moc"
