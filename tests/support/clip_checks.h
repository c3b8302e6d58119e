#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a written clip holds, read back by decoding it with the real ffmpeg.
namespace ClipChecks {

// The checksum of every decoded picture of the first video stream, in order.
QStringList frameChecksums(const QString &path);
// The same for several files read one after another by the concat demuxer, in one decoder run.
QStringList frameChecksums(const QStringList &paths);
// Decoded samples of the first audio stream (framemd5 gives each audio frame's length in samples).
qint64 audioSamples(const QString &path);
// The same for several files read one after another.
qint64 audioSamples(const QStringList &paths);
// One picture as 8-bit gray bytes: the first one the given input arguments give.
QByteArray grayPicture(const QStringList &input);
// Pixels that differ clearly (by more than a quarter of the range), not by compression noise.
int differingPixels(const QByteArray &a, const QByteArray &b);

// The types of the top-level boxes of an MP4 or MOV file, in the order they are stored
// ("ftyp", "moov", "mdat", ...); empty when the file cannot be read as boxes.
QStringList topLevelBoxes(const QString &path);

} // namespace ClipChecks
