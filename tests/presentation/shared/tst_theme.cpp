/*
 * Checks the theme first by arithmetic on its colours, then by drawing real widgets. The helpers
 * compute contrast ratios, blend a translucent colour over a ground and build the sample controls.
 * The colour tests read Theme::colors and Theme::palette without touching the application, while
 * the later ones call Theme::apply, which changes the look of the whole application. A test that
 * depends on the applied scheme therefore sets it itself before looking at a widget.
 */
#include "presentation/shared/theme.h"
#include "presentation/watermark_config/setting_slider.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the arguments does not matter, as the lighter colour goes on top of the fraction.
// Equal colours give 1, black and white give 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends channel by channel on the stored sRGB values, not on linear light. With alpha 0.3 a
// channel is 30 % top and 70 % under; the result is opaque.
QColor over(const QColor &top, double alpha, const QColor &under)
{
    return QColor::fromRgbF(float(top.redF() * alpha + under.redF() * (1 - alpha)),
                            float(top.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(top.blueF() * alpha + under.blueF() * (1 - alpha)));
}

// The widgets whose look a test below checks, by name.
QWidget *sample(const QString &kind)
{
    if (kind == QLatin1String("filled button") || kind == QLatin1String("outlined button")) {
        auto *button = new QPushButton(QStringLiteral("Continue"));
        // The variant is the word before the space: "filled button" gives "filled".
        button->setProperty("variant", kind.section(QLatin1Char(' '), 0, 0));
        return button;
    }
    if (kind == QLatin1String("field")) return new QLineEdit(QStringLiteral("20"));
    if (kind == QLatin1String("check box")) return new QCheckBox(QStringLiteral("Keep the clips"));
    // Whatever kind was not matched above ends up as a slider.
    auto *slider = new SettingSlider;
    slider->setCentred(kind == QLatin1String("centred slider"));
    // The range comes before the value, because a Qt slider clamps its value to the current range
    // and the default one has no negative numbers.
    slider->setRange(-180, 180);
    slider->setValue(-180);
    return slider;
}

// Adds up the differences of the three channels: 19 off in each gives 57 and passes, 20 off in
// each gives 60 and does not.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}

} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private slots:
    void textContrast_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void textContrast()
    {
        QFETCH(bool, dark);
        const ThemeColors c = Theme::colors(dark);
        // The backgrounds text stands on: the window, cards (highest container at 30 %), the
        // highlighted cards and drop zone (primary container at 30-40 %), the full containers.
        const QColor card = over(c.surfaceContainerHighest, 0.3, c.surface);
        const QColor highlight = over(c.primaryContainer, 0.4, c.surface);
        const QList<QColor> grounds{c.surface, card, highlight, over(c.primaryContainer, 0.3, c.surface),
                                    c.surfaceContainerHighest};
        // Four text colours on five grounds make 20 pairs per scheme. 4.5 is the WCAG AA minimum
        // for text of normal size.
        for (const QColor &ground : grounds) {
            for (const QColor &text : {c.onSurface, c.mutedText, c.error, c.primary}) {
                QVERIFY2(
                    contrast(text, ground) >= 4.5,
                    qPrintable(
                        QStringLiteral("%1 on %2: %3").arg(text.name(), ground.name()).arg(contrast(text, ground))));
            }
        }
        // These two text colours are meant for their own fill only, so they are not tried on the
        // grounds above.
        QVERIFY(contrast(c.onPrimary, c.primary) >= 4.5);
        QVERIFY(contrast(c.onPrimaryContainer, c.primaryContainer) >= 4.5);

        const QPalette p = Theme::palette(dark);
        // Each pair is the foreground role, then the background role it is drawn on.
        const QList<std::pair<QPalette::ColorRole, QPalette::ColorRole>> pairs{
            {QPalette::WindowText, QPalette::Window},       {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button},       {QPalette::HighlightedText, QPalette::Highlight},
            {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::PlaceholderText, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},      {QPalette::Link, QPalette::Base},
            {QPalette::LinkVisited, QPalette::Base},        {QPalette::Link, QPalette::Window}};
        // The disabled group is left out: its text is meant to be faint, and the next test asks
        // for just that.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const auto &[fore, back] : pairs) {
                QVERIFY2(contrast(p.color(group, fore), p.color(group, back)) >= 4.5,
                         qPrintable(QStringLiteral("roles %1 on %2").arg(fore).arg(back)));
            }
        }
    }

    void paletteFillsEveryRoleAndFollowsTheScheme()
    {
        const QPalette light = Theme::palette(false);
        const QPalette dark = Theme::palette(true);
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            // NoRole sits among the enum values the loop walks through but stands for no colour.
            if (role == QPalette::NoRole) continue;
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // isBrushSet() tells a role the theme filled in from one that merely has a
                // default, which a look at the colour could not.
                QVERIFY(light.isBrushSet(group, QPalette::ColorRole(role)));
                QVERIFY(dark.isBrushSet(group, QPalette::ColorRole(role)));
            }
        }
        QVERIFY(light.color(QPalette::Window).lightnessF() > 0.9);
        QVERIFY(dark.color(QPalette::Window).lightnessF() < 0.15);
        // Disabled text is visibly fainter than enabled text.
        for (const QPalette &p : {light, dark}) {
            // Without a group, color() reads the palette's current group, so both sides are
            // measured against the same window colour.
            QVERIFY(contrast(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window)) <
                    contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window)));
        }
    }

    void primaryKeepsTheSeedHue()
    {
        // The hue comes to about 231 degrees, so the limit of 20 accepts roughly 211 to 251. A
        // grey has hue -1 and fails as well.
        const int seedHue = QColor(0x3F, 0x51, 0xB5).hslHue();
        for (bool dark : {false, true}) {
            const ThemeColors c = Theme::colors(dark);
            // Very light and very dark tones drift a little in hue; the main tones stay close.
            for (const QColor &color : {c.primary, c.primaryContainer, c.onPrimaryContainer})
                QVERIFY2(std::abs(color.hslHue() - seedHue) <= 20, qPrintable(color.name()));
        }
    }

    void looks_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("kind");
        for (bool dark : {false, true}) {
            for (const char *kind :
                 {"filled button", "outlined button", "field", "check box", "slider", "centred slider"}) {
                // Six kinds in two schemes give twelve rows, named like "field dark".
                const QByteArray row = QByteArray(kind) + (dark ? " dark" : " light");
                QTest::newRow(row.constData()) << dark << QString::fromLatin1(kind);
            }
        }
    }

    // Focus shows as a ring in the accent colour at the control's edge, and a slider's track stands out from
    // the page (3:1, as for any control's outline), in both schemes.
    void looks()
    {
        QFETCH(bool, dark);
        QFETCH(QString, kind);
        // Applied before the widgets are made, so a row does not depend on the scheme the previous
        // one left behind.
        Theme::apply(*qApp, dark);
        const ThemeColors c = Theme::colors(dark);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QWidget *control = sample(kind);
        layout->addWidget(control);
        window.resize(320, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        control->setFocus(Qt::TabFocusReason);
        // The ring is looked for in the picture taken next, so the focus must have arrived by
        // then.
        QTRY_VERIFY(control->hasFocus());

        const QImage shot = control->grab().toImage();
        if (qobject_cast<QSlider *>(control)) {
            // At its minimum the whole track is the unfilled part: the column three quarters along, inside the ring.
            const int x = shot.width() * 3 / 4;
            // The row of the track is not fixed here, so the strongest contrast in the column
            // counts. Four rows at top and bottom are skipped to keep the ring from passing as the
            // track.
            double best = 0;
            for (int y = 4; y < shot.height() - 4; ++y)
                best = std::max(best, contrast(shot.pixelColor(x, y), c.surface));
            QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("track contrast %1").arg(best)));
        }

        const int middle = shot.height() / 2;
        // Samples the left edge at half height. Either of the first two columns may carry the
        // accent colour, so a ring that starts one pixel in passes too.
        QVERIFY2(near(shot.pixelColor(0, middle), c.primary) || near(shot.pixelColor(1, middle), c.primary),
                 qPrintable(shot.pixelColor(1, middle).name()));
    }

    void applySetsFusionPaletteAndStyleSheet()
    {
        Theme::apply(*qApp, true);
        QVERIFY(Theme::isDark());
        QCOMPARE(QApplication::palette().color(QPalette::Window), Theme::colors(true).surface);
        QLabel error;
        error.setProperty("role", QStringLiteral("error"));
        // The label is never shown, so it must be polished by hand for the style sheet to reach
        // its palette. The role property has to be set before that, since the style sheet's
        // selectors read it then.
        error.ensurePolished();
        QCOMPARE(error.palette().color(QPalette::WindowText), Theme::colors(true).error);
        Theme::apply(*qApp, false);
        QVERIFY(!Theme::isDark());
        // Colours come from the theme's roles, so a switch recolours what is already on screen.
        QCOMPARE(error.palette().color(QPalette::WindowText), Theme::colors(false).error);
        // Created after the switch back, so it is compared with the light scheme.
        QPushButton filled;
        filled.setProperty("variant", QStringLiteral("filled"));
        filled.ensurePolished();
        QCOMPARE(filled.palette().color(QPalette::ButtonText), Theme::colors(false).onPrimary);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
