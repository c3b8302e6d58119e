/*
 * Measures media files for tests by running ffmpeg and reading its output, and by walking a file's
 * box headers directly. Frame checksums and sample counts come from ffmpeg's framemd5 listing, for
 * one file or for several joined by the concat demuxer; both forms differ only in the input
 * arguments they pass on.
 */
#include "support/clip_checks.h"

#include "support/test_media.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

namespace ClipChecks {

namespace {

QStringList checksumsOf(const QStringList &input)
{
    QString output;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    args << input << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-f")
         << QStringLiteral("framemd5") << QStringLiteral("-");
    TestMedia::run(TestMedia::ffmpegProgram(), args, &output);
    QStringList sums;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) continue;
        // Field 5, counted from 0, is the frame's hash. The timestamps before it are dropped, so
        // equal pictures at different times compare equal.
        sums.append(line.section(QLatin1Char(','), 5).trimmed());
    }
    return sums;
}

qint64 samplesOf(const QStringList &input)
{
    QString output;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    args << input << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-f")
         << QStringLiteral("framemd5") << QStringLiteral("-");
    TestMedia::run(TestMedia::ffmpegProgram(), args, &output);
    qint64 samples = 0;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) continue;
        // Field 3 is the packet's duration, which for decoded audio counts samples: lines with
        // 1024, 1024 and 512 add up to 2560.
        samples += line.section(QLatin1Char(','), 3, 3).trimmed().toLongLong();
    }
    return samples;
}

// The files one after another through the concat demuxer, its list written into dir.
QStringList concatInput(const QTemporaryDir &dir, const QStringList &paths)
{
    QFile list(dir.filePath(QStringLiteral("list.txt")));
    if (!list.open(QIODevice::WriteOnly)) return {};
    for (QString path : paths)
        list.write("file '" + path.replace(QStringLiteral("'"), QStringLiteral("'\\''")).toUtf8() + "'\n");
    // Closing flushes the list to disk before ffmpeg reads it.
    list.close();
    return {QStringLiteral("-f"), QStringLiteral("concat"), QStringLiteral("-safe"), QStringLiteral("0"),
            QStringLiteral("-i"), list.fileName()};
}

} // namespace

QStringList frameChecksums(const QString &path)
{
    return checksumsOf({QStringLiteral("-i"), path});
}

QStringList frameChecksums(const QStringList &paths)
{
    // The directory holds the list file and is deleted with this object, so it must live until
    // ffmpeg has finished.
    QTemporaryDir dir;
    return checksumsOf(concatInput(dir, paths));
}

qint64 audioSamples(const QString &path)
{
    return samplesOf({QStringLiteral("-i"), path});
}

qint64 audioSamples(const QStringList &paths)
{
    QTemporaryDir dir;
    return samplesOf(concatInput(dir, paths));
}

// Returns the first frame as one brightness byte per pixel, or nothing if the output file can't be
// opened.
QByteArray grayPicture(const QStringList &input)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("picture.gray"));
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    args << input << QStringLiteral("-frames:v") << QStringLiteral("1") << QStringLiteral("-f")
         << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt") << QStringLiteral("gray") << out;
    TestMedia::run(TestMedia::ffmpegProgram(), args);
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int differingPixels(const QByteArray &a, const QByteArray &b)
{
    int count = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        // The cast to quint8 keeps bytes above 127 from turning negative where char is signed. A
        // difference of 64 is not counted, 65 is.
        if (std::abs(int(quint8(a.at(i))) - int(quint8(b.at(i)))) > 64) ++count;
    }
    return count;
}

QStringList topLevelBoxes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList boxes;
    const qint64 total = file.size();
    qint64 at = 0;
    while (at + 8 <= total) {
        file.seek(at);
        // Sixteen bytes cover the longest header read here: a 4-byte size, a 4-byte type and an
        // optional 8-byte size.
        const QByteArray head = file.read(16);
        if (head.size() < 8) return {};
        // Reads a big-endian number: the bytes 0, 0, 1, 16 give 272.
        const auto be = [&head](int from, int bytes) {
            quint64 v = 0;
            for (int i = 0; i < bytes; ++i)
                v = (v << 8) | quint8(head.at(from + i));
            return v;
        };
        quint64 size = be(0, 4);
        // Size 1 means that the real size follows the type as 64 bits.
        if (size == 1) {
            if (head.size() < 16) return {};
            size = be(8, 8);
        } else if (size == 0) {
            size = quint64(total - at); // the box runs to the end of the file
        }
        // A size counts its own header, so less than 8 is malformed, and a size of 0 here would
        // keep the loop in place.
        if (size < 8) return {};
        boxes << QString::fromLatin1(head.mid(4, 4));
        at += qint64(size);
    }
    return boxes;
}

} // namespace ClipChecks
