/*
 * Makes a crop window glide over a scaled picture after the faces in it, as ffmpeg filter text
 * plus a script of timed commands. The geometry is worked out once, into a FollowFrame, and the
 * rest reads it: the face track is turned into the rotated picture's shares, the planner makes a
 * path of window centres from it, and the centres become pixel positions. The filter chain sets
 * the starting position, and the commands then replace it with expressions in t. Chain and
 * commands must be built from the same FollowFrame, since both derive the resting edge and the
 * clamped crop from it.
 */
#include "data/plan/follow_filter_builder.h"

#include "core/ffmpeg_filter_escaping.h"
#include "core/frame_placement_math.h"
#include "data/plan/ffmpeg_command_builder.h"
#include "data/plan/frame_filter_builder.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

using std::chrono::microseconds;

namespace {

// Rounds towards minus infinity, also below zero: 237 gives 236 and -3 gives -4.
qint64 floorEven(qint64 v)
{
    return v - (v & 1);
}

// Cosine and sine of one angle, worked out together so that a whole track is turned with a single
// evaluation.
struct Turn {
    double c;
    double s;
};

Turn turnOf(double degrees)
{
    const double theta = degrees * std::numbers::pi / 180.0;
    return {std::cos(theta), std::sin(theta)};
}

// Where the picture's top left lies in the frame on an axis the picture does not cover: as the
// user placed it; 0 on an axis it covers, where the window moves instead.
qint64 restingEdge(qint64 scaled, qint64 frame, double centreShare)
{
    // Besides giving the covered axis its 0, this keeps the clamp below valid: its upper bound,
    // frame - scaled, would be negative for a larger picture. A 608 wide picture centred in 1080
    // rests at 540 - 304 = 236.
    if (scaled >= frame) return 0;
    const double left = double(frame) / 2.0 - centreShare * double(scaled);
    return std::clamp<qint64>(floorEven(std::llround(left)), 0, floorEven(frame - scaled));
}

// Fixed notation with a point as decimal mark, whatever the locale: an exponent or a comma could
// be misread inside a filter expression.
QString number(double v)
{
    return QString::number(v, 'f', 3);
}

// "a+b*(t-T)", or "a" when it does not move.
QString linear(double value, double slope, double from)
{
    // The sign is written apart from the slope's size, so a falling value reads
    // "100.000-20.000*(t-2.000000)" and not "+-20.000".
    if (std::abs(slope) < 1e-6) return number(value);
    return number(value) + (slope < 0 ? QStringLiteral("-") : QStringLiteral("+")) + number(std::abs(slope)) +
           QStringLiteral("*(t-") + QString::number(from, 'f', 6) + u')';
}

} // namespace

// How much larger than its fitted size the picture must be to cover the frame, taken from the
// turned picture's bounding box. For 1920x1080 in a 1080x1920 frame without rotation, fit is
// 0.5625 and cover 1.778, so the result is about 3.16. Without a target frame or source size it is
// 1.0, which changes nothing.
double FollowFilterBuilder::fillScale(const FrameConfig &config, qint64 sourceWidth, qint64 sourceHeight)
{
    const std::optional<QSize> target = FrameFilterBuilder::targetFrameSize(config);
    if (!target || sourceWidth <= 0 || sourceHeight <= 0) return 1.0;
    const QSize frame = FrameFilterBuilder::encodedFrameSize(*target);
    const Turn turn = turnOf(config.rotationDegrees);
    // The cosine of 90 degrees comes out as about 6e-17 in floating point; snapping it to zero
    // makes a quarter turn swap the sides exactly.
    const double c = std::abs(turn.c) < 1e-12 ? 0.0 : std::abs(turn.c);
    const double s = std::abs(turn.s) < 1e-12 ? 0.0 : std::abs(turn.s);
    const double rw = double(sourceWidth) * c + double(sourceHeight) * s;
    const double rh = double(sourceWidth) * s + double(sourceHeight) * c;
    const double fit = std::min(frame.width() / rw, frame.height() / rh);
    const double cover = std::max(frame.width() / rw, frame.height() / rh);
    return cover / fit;
}

// Gives nothing when there is no target size or no picture with known sides, so the divisions here
// and in the other methods have non-zero sides to work with.
std::optional<FollowFrame> FollowFilterBuilder::frameOf(const FrameConfig &config, const MediaFile &source)
{
    const std::optional<QSize> target = FrameFilterBuilder::targetFrameSize(config);
    if (!target || !source.hasVideo() || source.width <= 0 || source.height <= 0) return std::nullopt;
    FollowFrame f;
    f.frame = FrameFilterBuilder::encodedFrameSize(*target);
    f.sourceWidth = source.width;
    f.sourceHeight = source.height;
    f.rotationDegrees = config.rotationDegrees;
    f.blurredBackground = config.background == FrameBackground::blurred;
    const FramePlacement p = FramePlacementMath::compute({.frameWidth = f.frame.width(),
                                                          .frameHeight = f.frame.height(),
                                                          .sourceWidth = source.width,
                                                          .sourceHeight = source.height,
                                                          .offsetXPercent = config.offsetXPercent,
                                                          .offsetYPercent = config.offsetYPercent,
                                                          .rotationDegrees = config.rotationDegrees,
                                                          .scale = config.scale});
    f.rotatedWidth = std::max<qint64>(2, p.rotatedWidth);
    f.rotatedHeight = std::max<qint64>(2, p.rotatedHeight);
    // Odd sides are rounded up to even ones, 607 to 608, and the window's shares are taken from
    // these rounded sides, the same ones the scale filter is given. A share above 1 means the
    // picture does not cover the frame on that axis.
    f.scaledWidth = std::max<qint64>(2, p.scaledWidth + (p.scaledWidth & 1));
    f.scaledHeight = std::max<qint64>(2, p.scaledHeight + (p.scaledHeight & 1));
    f.window.width = double(f.frame.width()) / double(f.scaledWidth);
    f.window.height = double(f.frame.height()) / double(f.scaledHeight);
    // The user's placement puts the picture's centre at the offsets; the window's centre then lies here.
    const auto centre = [](double frameSide, double offset, double scaled) {
        return (frameSide / 2.0 - frameSide * offset + scaled / 2.0) / scaled;
    };
    f.window.fallback = QPointF(centre(f.frame.width(), config.offsetXPercent, double(f.scaledWidth)),
                                centre(f.frame.height(), config.offsetYPercent, double(f.scaledHeight)));
    return f;
}

FaceTrack FollowFilterBuilder::turned(const FaceTrack &track, const FollowFrame &frame)
{
    // Faces come as shares of the unrotated source and leave as shares of the rotated picture's
    // bounding box. The turn itself is done in pixels, because a share of the width and one of the
    // height are different lengths. At 90 degrees, a face centred at (0.75, 0.5) of 1920x1080 has
    // dx = 480 and lands at (0.5, 0.75) of 1080x1920.
    if (frame.rotationDegrees == 0.0) return track;
    const Turn turn = turnOf(frame.rotationDegrees);
    const double w = double(frame.sourceWidth), h = double(frame.sourceHeight);
    const double rw = double(frame.rotatedWidth), rh = double(frame.rotatedHeight);
    FaceTrack result = track;
    for (FaceSample &sample : result.samples) {
        for (QRectF &face : sample.faces) {
            // Turned clockwise about the picture's centre, as the encoder and the canvas turn it.
            const double dx = face.center().x() * w - w / 2.0;
            const double dy = face.center().y() * h - h / 2.0;
            const double x = rw / 2.0 + dx * turn.c - dy * turn.s;
            const double y = rh / 2.0 + dx * turn.s + dy * turn.c;
            // The box stays upright and keeps its size in pixels; only its shares change, as the
            // sides they refer to do.
            const QSizeF size(face.width() * w / rw, face.height() * h / rh);
            face = QRectF(QPointF(x / rw - size.width() / 2.0, y / rh - size.height() / 2.0), size);
        }
    }
    return result;
}

QList<FollowPoint> FollowFilterBuilder::path(const FaceTrack &track, const FollowFrame &frame)
{
    // The track must be turned first, because the window's shares refer to the rotated picture.
    return FollowPlanner::path(turned(track, frame), frame.window);
}

QPointF FollowFilterBuilder::offsetsFor(const QPointF &centre, const FollowFrame &frame)
{
    // The inverse of the centre formula in frameOf: with a 1080 frame and a 3414 wide picture,
    // offset 0.6 gives the share 0.468, and that share gives 0.6 back. Nothing is clamped here.
    const auto offset = [](double frameSide, double share, double scaled) {
        return (frameSide / 2.0 - share * scaled + scaled / 2.0) / frameSide;
    };
    return {offset(frame.frame.width(), centre.x(), double(frame.scaledWidth)),
            offset(frame.frame.height(), centre.y(), double(frame.scaledHeight))};
}

// The window's top left in scaled pixels, held inside the picture. With 3414 scaled and a 1080
// window, a centre at 0.1 would start at -198.6 and is held at 0, and one at 0.9 is held at 2334.
// An axis the picture does not exceed stays at 0, where restingEdge places the picture instead.
QPointF FollowFilterBuilder::cropAt(const QPointF &centre, const FollowFrame &frame)
{
    const auto along = [](double share, qint64 scaled, qint64 side) {
        if (scaled <= side) return 0.0;
        return std::clamp(share * double(scaled) - double(side) / 2.0, 0.0, double(scaled - side));
    };
    return {along(centre.x(), frame.scaledWidth, frame.frame.width()),
            along(centre.y(), frame.scaledHeight, frame.frame.height())};
}

// The source fix is joined on without a separator, so it must be empty or end with its own comma.
QString FollowFilterBuilder::chain(const FollowFrame &f, const QString &sourceFix, const QPointF &start)
{
    const qint64 fw = f.frame.width(), fh = f.frame.height();
    const qint64 restX = restingEdge(f.scaledWidth, fw, f.window.fallback.x());
    const qint64 restY = restingEdge(f.scaledHeight, fh, f.window.fallback.y());
    const QPointF crop = cropAt(start, f);
    const QString turn = f.rotationDegrees == 0.0
                             ? QString()
                             : QStringLiteral("rotate=%1:ow=%2:oh=%3:c=")
                                   .arg(QString::number(f.rotationDegrees * std::numbers::pi / 180.0, 'f', 6))
                                   .arg(f.rotatedWidth)
                                   .arg(f.rotatedHeight);
    const QString scale = QStringLiteral("scale=%1:%2").arg(f.scaledWidth).arg(f.scaledHeight);
    if (f.blurredBackground) {
        QStringList picture;
        // The corners a rotation uncovers must be transparent for the blur to show through, which
        // needs a pixel format with alpha before the rotation.
        if (!turn.isEmpty()) picture << QStringLiteral("format=yuva420p") << turn + QStringLiteral("black@0");
        picture << scale;
        // The picture moves over a fixed background, so its position is the negative of the
        // crop's. On each axis at most one of the two terms is non-zero.
        return sourceFix + QStringLiteral("split[vbg][vfg];[vbg]") + FrameFilterBuilder::blurredBackground(f.frame) +
               QStringLiteral("[vblur];[vfg]") + picture.join(u',') + QStringLiteral("[vpic];[vblur][vpic]") +
               kOverlayName + QStringLiteral("=x=%1:y=%2").arg(number(double(restX) - crop.x()), number(double(restY) - crop.y()));
    }
    QStringList filters;
    if (!turn.isEmpty()) filters << turn + QStringLiteral("black");
    filters << scale;
    // Crop needs an input at least as large as its window, so only the short axis is widened:
    // 608x2000 for a 1080x1920 frame becomes 1080x2000, and the window can still move vertically.
    if (f.scaledWidth < fw || f.scaledHeight < fh)
        filters << QStringLiteral("pad=%1:%2:%3:%4:color=black")
                       .arg(std::max(f.scaledWidth, fw))
                       .arg(std::max(f.scaledHeight, fh))
                       .arg(restX)
                       .arg(restY);
    filters << kCropName + QStringLiteral("=%1:%2:%3:%4").arg(fw).arg(fh).arg(number(crop.x()), number(crop.y()));
    // Rounding the sides to even changes the proportions slightly, which scale makes up for in the
    // sample aspect ratio; this sets the pixels back to square.
    filters << QStringLiteral("setsar=1");
    return sourceFix + filters.join(u',');
}

QString FollowFilterBuilder::commands(const QList<FollowPoint> &path, const FollowFrame &f)
{
    const qint64 restX = restingEdge(f.scaledWidth, f.frame.width(), f.window.fallback.x());
    const qint64 restY = restingEdge(f.scaledHeight, f.frame.height(), f.window.fallback.y());
    QStringList lines;
    std::optional<QPointF> lastSlope;
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        const FollowPoint &a = path.at(i);
        const FollowPoint &b = path.at(i + 1);
        const double span = double((b.at - a.at).count()) / 1e6;
        // A cut: the window is at the next point from its time on.
        if (span < 0.001) {
            // The position jumps here, so the next stretch needs its own line even if its slope
            // equals the one before.
            lastSlope.reset();
            continue;
        }
        // Both ends are clamped before the slope is taken, so the straight line between them stays
        // inside the picture too.
        const QPointF from = cropAt(a.centre, f), to = cropAt(b.centre, f);
        const QPointF slope((to.x() - from.x()) / span, (to.y() - from.y()) / span);
        // The expression already running reaches this point by itself, so an unchanged slope needs
        // no new command.
        if (lastSlope && std::abs(lastSlope->x() - slope.x()) < 1e-3 && std::abs(lastSlope->y() - slope.y()) < 1e-3)
            continue;
        lastSlope = slope;
        const double at = double(a.at.count()) / 1e6;
        const QString time = QString::number(at, 'f', 6);
        if (f.blurredBackground) {
            // The signs are turned round, as the picture slides against the window: a window at
            // 200 moving right by 50 a second gives "-200.000-50.000*(t-3.000000)". In the script
            // a comma parts the commands of one time and a semicolon ends them.
            lines << time + u' ' + kOverlayName + QStringLiteral(" x ") + linear(double(restX) - from.x(), -slope.x(), at) +
                         QStringLiteral(", ") + kOverlayName + QStringLiteral(" y ") +
                         linear(double(restY) - from.y(), -slope.y(), at) + u';';
        } else {
            lines << time + u' ' + kCropName + QStringLiteral(" x ") + linear(from.x(), slope.x(), at) +
                         QStringLiteral(", ") + kCropName + QStringLiteral(" y ") + linear(from.y(), slope.y(), at) +
                         u';';
        }
    }
    return lines.join(u'\n') + u'\n';
}

QString FollowFilterBuilder::forRun(const QString &chain, const QString &commandFile, microseconds offset)
{
    // The command reader stands before the filters it steers and inside the time shift with them,
    // so the script's times and the t in its expressions count on the same time line.
    const QString read = QStringLiteral("sendcmd=f='") + escapeFilterPath(commandFile) + QStringLiteral("',");
    return FFmpegCommandBuilder::onSourceTimeLine(read + chain, offset);
}
