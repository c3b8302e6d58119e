/*
 * Renders short H.264 test clips by laying one photographed head over flat colours with ffmpeg,
 * and works out in plain arithmetic where the face's centre must then be. A scene's stretches feed
 * both sides: generate() turns them into an overlay expression, while faceAt() interpolates the
 * same left edge. The head constants tie the two together, so a changed crop, scale or top edge
 * needs matching face offsets.
 */
#include "support/face_media.h"

#include "support/test_media.h"

#include <QFileInfo>
#include <QStringList>

namespace FaceMedia {

namespace {

// The head is cut from the 512-pixel photograph and scaled to this square; the face's centre lies
// here in it, as the detector boxes it.
constexpr int kHead = 200;
constexpr double kFaceX = 99.0;
constexpr double kFaceY = 91.0;
constexpr double kHeadTop = 60.0;

// Fixed notation with three decimals keeps exponents out of the filter graph; times finer than a
// millisecond are rounded.
QString seconds(double s)
{
    return QString::number(s, 'f', 3);
}

// The head's left edge over time, as an expression of t.
QString headX(const Scene &scene)
{
    // At -1000 the 200-pixel head lies wholly outside the picture; this is also the value after
    // the last stretch.
    QString expression = QStringLiteral("-1000");
    // Built from the last stretch inwards, so the earliest one is tested first. Only each end is
    // tested, so stretches must be in time order and without gaps to agree with faceAt().
    for (qsizetype i = scene.stretches.size() - 1; i >= 0; --i) {
        const Stretch &s = scene.stretches.at(i);
        const QString here = s.x0 ? QStringLiteral("(%1+(%2)*(t-%3)/%4)")
                                        .arg(*s.x0)
                                        .arg(s.x1 - *s.x0)
                                        .arg(seconds(s.from))
                                        .arg(seconds(s.to - s.from))
                                  : QStringLiteral("-1000");
        expression = QStringLiteral("if(lt(t,%1),%2,%3)").arg(seconds(s.to), here, expression);
    }
    return expression;
}

} // namespace

// The start of a stretch counts and its end does not: in cut(), 3 s already belongs to the
// right-hand position. For moving() at 3 s, left is 20 + 400 * 3 / 6 = 220, giving x = 319 / 640
// and y = 151 / 360.
std::optional<QPointF> Scene::faceAt(std::chrono::microseconds at) const
{
    const double t = double(at.count()) / 1e6;
    for (const Stretch &s : stretches) {
        if (t < s.from || t >= s.to) continue;
        if (!s.x0) return std::nullopt;
        const double left = *s.x0 + (s.x1 - *s.x0) * (t - s.from) / (s.to - s.from);
        return QPointF((left + kFaceX) / width, (kHeadTop + kFaceY) / height);
    }
    return std::nullopt;
}

Scene moving()
{
    Scene scene;
    scene.stretches = {{0, 6, 20.0, 420}};
    return scene;
}

Scene cut()
{
    Scene scene;
    scene.stretches = {{0, 3, 40.0, 40}, {3, 6, 400.0, 400}};
    scene.cuts = {std::chrono::seconds(3)};
    return scene;
}

Scene empty()
{
    Scene scene;
    scene.stretches = {{0, 6, std::nullopt, 0}};
    return scene;
}

QString photoPath()
{
    return QStringLiteral(VORLANE_FACE_PHOTO);
}

bool photoAvailable()
{
    return QFileInfo(photoPath()).isFile();
}

QString missingPhotoMessage()
{
    return QStringLiteral("The face photograph %1 is missing: run scripts/setup.sh").arg(photoPath());
}

bool generate(const QString &path, const Scene &scene)
{
    if (!photoAvailable()) return false;
    const QString size = QStringLiteral("%1x%2").arg(scene.width).arg(scene.height);
    // One background colour per shot, so that a cut changes the whole picture.
    QStringList colours{QStringLiteral("0x406080"), QStringLiteral("0x806040"), QStringLiteral("0x408060")};
    QStringList shots;
    double from = 0;
    QList<double> ends;
    // Cuts become shot ends, closed by the scene's length: one cut at 3 s in a 6 s scene gives
    // ends 3 and 6, so two shots of 3 s.
    for (const auto cut : scene.cuts)
        ends << double(cut.count()) / 1e6;
    ends << scene.seconds;
    QString graph;
    for (qsizetype i = 0; i < ends.size(); ++i) {
        graph += QStringLiteral("color=c=%1:s=%2:r=%3:d=%4[s%5];")
                     .arg(colours.at(i % colours.size()), size)
                     .arg(scene.fps)
                     .arg(seconds(ends.at(i) - from))
                     .arg(i);
        shots << QStringLiteral("[s%1]").arg(i);
        from = ends.at(i);
    }
    graph += shots.join(QString()) + QStringLiteral("concat=n=%1[bg];").arg(shots.size());
    graph += QStringLiteral("[0]crop=230:230:110:20,scale=%1:%1,setsar=1[head];").arg(kHead);
    // Something moving that is no face: nothing may be found in it.
    graph += QStringLiteral("[bg]drawbox=x='40+300*t/%1':y=250:w=120:h=80:color=white@0.8:t=fill[boxed];")
                 .arg(seconds(scene.seconds));
    // The quotes keep the commas inside the if() expression from splitting the filter chain. The
    // looped photograph never ends by itself, so shortest=1 stops with the background.
    graph += QStringLiteral("[boxed][head]overlay=x='%1':y=%2:eval=frame:shortest=1,format=yuv420p")
                 .arg(headX(scene))
                 .arg(kHeadTop);
    const QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                           QStringLiteral("-loop"), QStringLiteral("1"), QStringLiteral("-i"), photoPath(),
                           QStringLiteral("-filter_complex"), graph, QStringLiteral("-t"), seconds(scene.seconds),
                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
                           QStringLiteral("50"), path};
    return TestMedia::run(TestMedia::ffmpegProgram(), args) == 0;
}

} // namespace FaceMedia
