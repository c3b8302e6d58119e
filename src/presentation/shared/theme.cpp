/*
 * Derives a light and a dark scheme from one seed colour and installs the chosen one on the
 * application. The seed is taken apart into hue and chroma, and tones of that hue are turned back
 * into sRGB at chosen lightness values. Both the palette and the stylesheet start from the same
 * set of role colours, so native painting and styled widgets agree. Applying a scheme also records
 * it in a file-wide variable, which later queries read before they ask the system.
 */
#include "presentation/shared/theme.h"

#include <QApplication>
#include <QStyleHints>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Colours are built as tones (CIE L*, 0 = black, 100 = white) of a hue taken from the seed, so that
// the light and dark schemes keep the same hue and their contrast follows from the tone distance.
const QColor kSeed(0x3F, 0x51, 0xB5);

// The scheme applied last, whether it was fixed by the caller or followed from the system. It is
// empty only until the first apply, and isDark() asks the system during that time.
std::optional<bool> g_forcedDark;

// A colour in polar form: l runs from 0 to 100, c is the distance from grey, and h is the angle
// atan2 returns, so it may be negative.
struct Lch {
    double l = 0;
    double c = 0;
    double h = 0; // radians
};

// Undoes the sRGB transfer curve for a channel in 0..1, because the matrices below hold only for
// linear light. A mid grey of 0.5 becomes about 0.214.
double toLinear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel)
{
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

// The D65 reference white for Y = 1. Both conversions must use the same white, or greys would pick
// up a tint on the way back.
constexpr double kWhiteX = 0.95047;
constexpr double kWhiteZ = 1.08883;
// Where the cube root gives way to a straight line near black. The two constants belong together:
// their product is 8, the L* at which both pieces meet.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Goes from linear RGB to XYZ, divides by the white, then to L*a*b* and its polar form. White
// gives x, y and z of about 1, hence l = 100 and a chroma near 0, where the hue angle carries no
// meaning.
Lch lchOf(const QColor &color)
{
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / kWhiteX;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / kWhiteZ;
    const auto f = [](double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; };
    const double fx = f(x), fy = f(y), fz = f(z);
    const double l = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    return {l, std::hypot(a, bb), std::atan2(bb, a)};
}

// Linear sRGB of an L*C*h colour; false when it lies outside the sRGB gamut.
bool linearRgbOf(const Lch &c, double rgb[3])
{
    // Runs the steps of lchOf() backwards. The output array is filled even when the result is
    // false, so a caller must not take its contents for a displayable colour without checking.
    const double a = c.c * std::cos(c.h), b = c.c * std::sin(c.h);
    const double fy = (c.l + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    const auto finv = [](double t) { return t * t * t > kEpsilon ? t * t * t : (116.0 * t - 16.0) / kKappa; };
    const double x = kWhiteX * finv(fx);
    // Tests l itself rather than the cube: above 8 the cubic piece applies, below it the straight
    // one, so l = 4 gives about 0.0044.
    const double y = c.l > kKappa * kEpsilon ? fy * fy * fy : c.l / kKappa;
    const double z = kWhiteZ * finv(fz);
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    // Rounding in the matrices can push pure white a hair above 1; without the slack such a colour
    // would count as out of gamut.
    constexpr double slack = 1e-6;
    return std::all_of(rgb, rgb + 3, [](double v) { return v >= -slack && v <= 1.0 + slack; });
}

// The tone of a hue at the wanted chroma, or at the highest chroma sRGB can show at that tone.
QColor tone(double hue, double chroma, double l)
{
    double rgb[3];
    double low = 0.0, high = chroma;
    // Halves the chroma range while hue and lightness stay fixed. Low is kept as the displayable
    // end, starting at grey, and high as the end that failed. From a chroma of 48, thirty halvings
    // leave an interval of under a millionth.
    if (!linearRgbOf({l, chroma, hue}, rgb)) {
        for (int i = 0; i < 30; ++i) {
            const double mid = (low + high) / 2.0;
            if (linearRgbOf({l, mid, hue}, rgb))
                low = mid;
            else
                high = mid;
        }
        // The last probe may have been one that failed, so the array is filled again from the end
        // known to fit.
        linearRgbOf({l, low, hue}, rgb);
    }
    // The inner clamp removes what the gamut slack let through before the transfer curve is
    // applied.
    const auto channel = [](double v) {
        return std::clamp(qRound(fromLinear(std::clamp(v, 0.0, 1.0)) * 255.0), 0, 255);
    };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

// One hue at three strengths. The neutrals keep a small fixed chroma, so surfaces and outlines
// carry a trace of the accent instead of being plain grey.
struct Tones {
    double hue;
    double primaryChroma;
    QColor primary(double l) const { return tone(hue, primaryChroma, l); }
    QColor neutral(double l) const { return tone(hue, 4.0, l); }
    QColor neutralVariant(double l) const { return tone(hue, 10.0, l); }
};

// The lower bound keeps the accent colourful even for a dull seed: a chroma of 20 would be raised
// to 48, while a stronger one stays as it is.
Tones seedTones()
{
    const Lch seed = lchOf(kSeed);
    return {seed.h, std::max(seed.c, 48.0)};
}

// Mixes two colours into an opaque one, with alpha as the share of the first. Black over white at
// 0.38 gives 0.62 * 255, so 158 in each channel. Unlike a translucent colour, the result doesn't
// depend on what is painted behind it.
QColor blend(const QColor &over, const QColor &under, double alpha)
{
    const auto mix = [alpha](double a, double b) { return qRound((a * alpha + b * (1.0 - alpha)) * 255.0); };
    return QColor(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()), mix(over.blueF(), under.blueF()));
}

// Writes #rrggbb, so an alpha channel in the colour is dropped; the overload below is for
// translucent colours.
QString css(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// Alpha comes in as 0..1 and is written on the 0..255 scale of the other channels: 0.08 becomes 20
// and 0.5 becomes 128.
QString css(const QColor &color, double alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(alpha * 255.0));
}

// Asks Qt's style hints first where the version has them, and goes on to the palette when the
// scheme is unknown. Without a GUI application there is no palette to judge by, and the answer is
// light.
bool systemPrefersDark()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (QGuiApplication::styleHints()->colorScheme() != Qt::ColorScheme::Unknown)
        return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#endif
    // Before Qt reports a scheme, the platform's own palette is the best hint.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return false;
    // A window background darker than its text means a dark scheme. This reads the palette in
    // force, so once a scheme has been applied it reflects that scheme.
    const QPalette platform = QGuiApplication::palette();
    return platform.color(QPalette::Window).lightnessF() < platform.color(QPalette::WindowText).lightnessF();
}

} // namespace

// Picks a tone for each role. Text and fill are chosen as pairs lying far apart: the accent and
// its text are 80 and 20 in dark, 40 and 100 in light, 60 tones apart either way. Changing one
// half of a pair changes the contrast of both.
ThemeColors Theme::colors(bool dark)
{
    const Tones t = seedTones();
    ThemeColors c;
    if (dark) {
        c.primary = t.primary(80);
        c.onPrimary = t.primary(20);
        c.primaryContainer = t.primary(30);
        c.onPrimaryContainer = t.primary(90);
        // Error and warning are fixed values, so they don't move when the seed changes and need
        // their own contrast check if the surface tones do.
        c.error = QColor(0xFF, 0xB4, 0xAB);
        c.warning = QColor(0xFF, 0xB9, 0x5C);
        c.outline = t.neutralVariant(60);
        c.outlineVariant = t.neutralVariant(30);
        c.surface = t.neutral(6);
        c.onSurface = t.neutral(90);
        c.surfaceContainerHighest = t.neutral(22);
        c.mutedText = t.neutralVariant(80);
    } else {
        c.primary = t.primary(40);
        // At tone 100 sRGB has no room for chroma, so the search in tone() ends at white.
        c.onPrimary = t.primary(100);
        c.primaryContainer = t.primary(90);
        c.onPrimaryContainer = t.primary(10);
        c.error = QColor(0xBA, 0x1A, 0x1A);
        c.warning = QColor(0x8A, 0x51, 0x00);
        // Tone 50 against the surface's 98 gives luminances of about 0.18 and 0.95, a contrast of
        // roughly 4.3:1.
        c.outline = t.neutralVariant(50);
        c.outlineVariant = t.neutralVariant(80);
        c.surface = t.neutral(98);
        c.onSurface = t.neutral(10);
        c.surfaceContainerHighest = t.neutral(90);
        c.mutedText = t.neutralVariant(30);
    }
    return c;
}

// Fills the three colour groups alike first and then overwrites parts of the disabled group. That
// order matters, since a later setAll() would wipe out the disabled colours.
QPalette Theme::palette(bool dark)
{
    const Tones t = seedTones();
    const ThemeColors c = colors(dark);
    const auto n = [&t](double l) { return t.neutral(l); };

    QPalette p;
    const auto setAll = [&p](QPalette::ColorRole role, const QColor &color) {
        p.setColor(QPalette::Active, role, color);
        p.setColor(QPalette::Inactive, role, color);
        p.setColor(QPalette::Disabled, role, color);
    };
    setAll(QPalette::Window, c.surface);
    setAll(QPalette::WindowText, c.onSurface);
    // Input areas are a little lighter than the window in both schemes: 10 against 6, and 100
    // against 98.
    setAll(QPalette::Base, dark ? n(10) : n(100));
    setAll(QPalette::AlternateBase, dark ? n(12) : n(94));
    // Tooltips are inverted, a light box in the dark scheme and a dark one in the light scheme, so
    // their text tone has to flip along with them.
    setAll(QPalette::ToolTipBase, dark ? n(90) : n(20));
    setAll(QPalette::ToolTipText, dark ? n(20) : n(95));
    setAll(QPalette::PlaceholderText, c.mutedText);
    setAll(QPalette::Text, c.onSurface);
    setAll(QPalette::Button, dark ? n(17) : n(94));
    setAll(QPalette::ButtonText, c.onSurface);
    setAll(QPalette::BrightText, dark ? n(100) : n(0));
    // The bevel roles run from lightest to darkest in both schemes: 40, 30, 20, 12 in dark and
    // 100, 96, 80, 60 in light.
    setAll(QPalette::Light, dark ? n(40) : n(100));
    setAll(QPalette::Midlight, dark ? n(30) : n(96));
    setAll(QPalette::Mid, dark ? n(20) : n(80));
    setAll(QPalette::Dark, dark ? n(12) : n(60));
    setAll(QPalette::Shadow, n(0));
    setAll(QPalette::Highlight, c.primary);
    setAll(QPalette::HighlightedText, c.onPrimary);
    setAll(QPalette::Link, c.primary);
    setAll(QPalette::LinkVisited, dark ? t.primary(70) : t.primary(30));

    // Disabled content fades towards the surface; selection turns neutral.
    const QColor faded = blend(c.onSurface, c.surface, 0.38);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText,
          QPalette::HighlightedText, QPalette::Link, QPalette::LinkVisited, QPalette::ToolTipText})
        p.setColor(QPalette::Disabled, role, faded);
    // Disabled fills get 12% of the text colour and disabled text 38%, so text still stands out
    // from its fill. The stylesheet rules below use the same shares and should change together
    // with these.
    p.setColor(QPalette::Disabled, QPalette::Button, blend(c.onSurface, c.surface, 0.12));
    p.setColor(QPalette::Disabled, QPalette::Base, c.surface);
    p.setColor(QPalette::Disabled, QPalette::Highlight, blend(c.onSurface, c.surface, 0.12));
    return p;
}

namespace {

// Titles, texts by role, the page's bars and cards.
QString pageRules(const ThemeColors &c, bool dark)
{
    // The bar's tones equal those of AlternateBase in palette(), which sets it slightly apart from
    // the page surface.
    const QColor titleBar = dark ? seedTones().neutral(12) : seedTones().neutral(94);
    const QColor card = blend(c.surfaceContainerHighest, c.surface, 0.3);
    const QColor highlightCard = blend(c.primaryContainer, c.surface, 0.4);
    QString s;
    s += QStringLiteral("QLabel[role=\"titleBar\"] { background: %1; color: %2; font-size: 16pt; font-weight: 600;"
                        " padding: 14px 24px; border-bottom: 1px solid %3; }\n")
             .arg(css(titleBar), css(c.onSurface), css(c.outlineVariant));
    s += QStringLiteral("QLabel[role=\"heading\"] { font-weight: 600; }\n");
    s += QStringLiteral("QLabel[role=\"muted\"] { color: %1; }\n").arg(css(c.mutedText));
    s += QStringLiteral("QLabel[role=\"warning\"] { color: %1; }\n").arg(css(c.warning));
    s += QStringLiteral("QLabel[role=\"error\"] { color: %1; }\n").arg(css(c.error));
    s += QStringLiteral("QScrollArea#pageScroll, QWidget#pageBody { background: transparent; }\n");
    s += QStringLiteral("QWidget#bottomBar { border-top: 1px solid %1; }\n").arg(css(c.outlineVariant));
    s += QStringLiteral("QFrame#card, QFrame[card=\"true\"] { background: %1; border: 1px solid %2;"
                        " border-radius: 12px; }\n")
             .arg(css(card), css(c.outlineVariant));
    s += QStringLiteral("QFrame#card[highlight=\"true\"], QFrame[card=\"highlight\"] { background: %1;"
                        " border: 1px solid %2; border-radius: 12px; }\n")
             .arg(css(highlightCard), css(c.primary, 0.5));
    // The bare [card] test matches both "true" and "highlight", so labels show the card's fill in
    // either kind.
    s += QStringLiteral("QFrame#card QLabel, QFrame[card] QLabel { background: transparent; border: none; }\n");
    return s;
}

// Filled and outlined buttons.
QString buttonRules(const ThemeColors &c)
{
    const QColor filledHover = blend(c.onPrimary, c.primary, 0.08);
    const QColor filledPressed = blend(c.onPrimary, c.primary, 0.12);
    const QColor disabledFill = blend(c.onSurface, c.surface, 0.12);
    const QColor disabledText = blend(c.onSurface, c.surface, 0.38);
    QString s;
    // Focus shows as a ring in the accent colour, drawn by each control's border below, never as the
    // style's tinted box behind the text.
    s += QStringLiteral("QPushButton, QCheckBox, QRadioButton, QSlider { outline: none; }\n");
    // The outer height is 2 + 8 + 20 + 8 + 2 = 40 px at the minimum content height, so a radius of
    // 20 gives fully round ends.
    s += QStringLiteral("QPushButton[variant=\"filled\"] { background: %1; color: %2; border: 2px solid %1;"
                        " border-radius: 20px; padding: 8px 24px; font-weight: 600; min-height: 20px; }\n")
             .arg(css(c.primary), css(c.onPrimary));
    s += QStringLiteral("QPushButton[variant=\"filled\"]:hover { background: %1; border-color: %1; }\n")
             .arg(css(filledHover));
    // A pressed button is usually hovered too. Both rules weigh the same, so the later one wins
    // and this must stay below the hover rule.
    s += QStringLiteral("QPushButton[variant=\"filled\"]:pressed { background: %1; border-color: %1; }\n")
             .arg(css(filledPressed));
    // A focused filled button keeps its edge as an accent ring, parted from the fill by a gap of the
    // page's colour; border and padding add up as before, so nothing moves.
    s += QStringLiteral("QPushButton[variant=\"filled\"]:focus { border: 6px double %1; background-clip: padding;"
                        " padding: 4px 20px; }\n")
             .arg(css(c.primary));
    // Placed after the hover, pressed and focus rules so that its colours win when several states
    // match.
    s += QStringLiteral("QPushButton[variant=\"filled\"]:disabled { background: %1; color: %2; border-color: %1; }\n")
             .arg(css(disabledFill), css(disabledText));

    // A thinner border with thicker padding gives 1 + 9 + 20 + 9 + 1 = 40 px, the same height as a
    // filled button beside it.
    s += QStringLiteral("QPushButton[variant=\"outlined\"] { background: transparent; color: %1;"
                        " border: 1px solid %2; border-radius: 20px; padding: 9px 24px; font-weight: 600;"
                        " min-height: 20px; }\n")
             .arg(css(c.primary), css(c.outline));
    // The button has no fill of its own, so the tint is translucent and works on a card as well as
    // on the page.
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:hover { background: %1; }\n").arg(css(c.primary, 0.08));
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:pressed { background: %1; }\n").arg(css(c.primary, 0.12));
    // The border grows by one pixel and the padding shrinks by one, 2 + 8 = 1 + 9 and 2 + 23 = 1 +
    // 24, so the text stays put.
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:focus { border: 2px solid %1; padding: 8px 23px; }\n")
             .arg(css(c.primary));
    s += QStringLiteral("QPushButton[variant=\"outlined\"]:disabled { color: %1; border-color: %2; }\n")
             .arg(css(disabledText), css(disabledFill));
    return s;
}

// The segmented selector's buttons.
QString segmentedRules(const ThemeColors &c)
{
    const QColor disabledFill = blend(c.onSurface, c.surface, 0.12);
    const QColor disabledText = blend(c.onSurface, c.surface, 0.38);
    QString s;
    // The segmented selector: a row of checkable buttons inside a widget with segmented="true".
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton { background: transparent; color: %1;"
                        " border: 1px solid %2; border-radius: 0px; padding: 8px 18px; min-height: 20px; }\n")
             .arg(css(c.onSurface), css(c.outline));
    // Segments are square by default and round only their outer corners, so the row reads as one
    // pill; a middle segment needs no rule.
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton[segment=\"first\"] { border-top-left-radius: 18px;"
                        " border-bottom-left-radius: 18px; }\n");
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton[segment=\"last\"] { border-top-right-radius: 18px;"
                        " border-bottom-right-radius: 18px; }\n");
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton[segment=\"only\"] { border-radius: 18px; }\n");
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton:hover { background: %1; }\n")
             .arg(css(c.onSurface, 0.08));
    // Below the hover rule on purpose: with equal weight the later rule wins, and the selected
    // segment keeps its fill under the pointer.
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton:checked { background: %1; color: %2;"
                        " font-weight: 600; }\n")
             .arg(css(c.primaryContainer), css(c.onPrimaryContainer));
    s +=
        QStringLiteral("QWidget[segmented=\"true\"] QPushButton:focus { border: 2px solid %1; }\n").arg(css(c.primary));
    // Sets no background, so the selected segment can still be told apart while the selector is
    // disabled.
    s += QStringLiteral("QWidget[segmented=\"true\"] QPushButton:disabled { color: %1; border-color: %2; }\n")
             .arg(css(disabledText), css(disabledFill));
    return s;
}

// Check boxes, radio buttons and sliders.
QString checkAndSliderRules(const ThemeColors &c)
{
    const QColor disabledText = blend(c.onSurface, c.surface, 0.38);
    QString s;
    // Check boxes and sliders keep room for the ring, so that taking the focus moves nothing.
    s += QStringLiteral(
        "QCheckBox, QRadioButton { border: 2px solid transparent; border-radius: 6px; padding: 2px; }\n");
    s += QStringLiteral("QCheckBox:focus, QRadioButton:focus { border-color: %1; }\n").arg(css(c.primary));
    // The track and the handle stand out from the page in both schemes: the outline colour for the
    // track (3:1 or more against the surface), the accent for the part up to the handle and the handle.
    s += QStringLiteral("QSlider { border: 2px solid transparent; border-radius: 8px; padding: 2px 4px; }\n");
    s += QStringLiteral("QSlider:focus { border-color: %1; }\n").arg(css(c.primary));
    s += QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }\n")
             .arg(css(c.outline));
    s += QStringLiteral("QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }\n").arg(css(c.primary));
    // The negative margin lets the handle reach beyond the 4 px groove: 4 + 6 + 6 = 16 px high.
    // Its width is 12 plus two 2 px borders, also 16, so a radius of 8 makes it a circle. Change
    // these numbers together.
    s += QStringLiteral("QSlider::handle:horizontal { background: %1; border: 2px solid %1; width: 12px;"
                        " margin: -6px 0; border-radius: 8px; }\n")
             .arg(css(c.primary));
    // Only the colour of the existing border changes, so the handle keeps its size under the
    // pointer.
    s += QStringLiteral("QSlider::handle:horizontal:hover, QSlider::handle:horizontal:pressed { border-color: %1; }\n")
             .arg(css(c.onSurface));
    s += QStringLiteral("QSlider::groove:horizontal:disabled, QSlider::sub-page:horizontal:disabled,"
                        " QSlider::handle:horizontal:disabled { background: %1; border-color: %1; }\n")
             .arg(css(disabledText));
    return s;
}

// Text fields.
QString fieldRules(const ThemeColors &c, bool dark)
{
    // The same tones as the palette's Base role, so styled fields match input widgets painted from
    // the palette.
    const QColor field = dark ? seedTones().neutral(10) : seedTones().neutral(100);
    const QColor disabledFill = blend(c.onSurface, c.surface, 0.12);
    const QColor disabledText = blend(c.onSurface, c.surface, 0.38);
    QString s;
    s += QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                        " padding: 7px 8px; selection-background-color: %4; selection-color: %5; }\n")
             .arg(css(field), css(c.onSurface), css(c.outline), css(c.primary), css(c.onPrimary));
    s += QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 6px 7px; }\n").arg(css(c.primary));
    // Follows the focus rule with equal weight, so an invalid field stays in the error colour
    // while it is being edited. The padding makes up for the wider border: 2 + 6 = 1 + 7.
    s += QStringLiteral("QLineEdit[invalid=\"true\"] { border: 2px solid %1; padding: 6px 7px; }\n").arg(css(c.error));
    s += QStringLiteral("QLineEdit:disabled { color: %1; border-color: %2; }\n")
             .arg(css(disabledText), css(disabledFill));
    return s;
}

} // namespace

QString Theme::styleSheet(bool dark)
{
    const ThemeColors c = colors(dark);
    return pageRules(c, dark) + buttonRules(c) + segmentedRules(c) + checkAndSliderRules(c) + fieldRules(c, dark);
}

// Applies the current system scheme and then follows its changes. The static flag keeps repeated
// calls from adding further connections, and using the application as context ends the connection
// with it. A change to an unknown scheme is applied as light.
void Theme::apply(QApplication &app)
{
    apply(app, systemPrefersDark());
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    static bool following = false;
    if (!following) {
        following = true;
        QObject::connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, &app,
                         [&app](Qt::ColorScheme scheme) { apply(app, scheme == Qt::ColorScheme::Dark); });
    }
#endif
}

void Theme::apply(QApplication &app, bool dark)
{
    // Recorded before style and palette change, so a widget that calls isDark() while handling
    // those changes already gets the new answer.
    g_forcedDark = dark;
    // Fusion paints from the palette on each platform, which the native styles do only in part.
    // The palette and stylesheet are then laid over it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(palette(dark));
    app.setStyleSheet(styleSheet(dark));
}

bool Theme::isDark()
{
    return g_forcedDark.value_or(systemPrefersDark());
}
