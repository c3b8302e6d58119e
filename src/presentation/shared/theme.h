#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// Colours generated from the indigo seed, light and dark, in one place the screens read.
struct ThemeColors {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor error;
    // Finished, but not everything went well.
    QColor warning;
    QColor outline;
    QColor outlineVariant;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHighest;
    QColor mutedText;
};

// Stylesheet hooks the screens use (dynamic properties, set before the widget is shown):
//   QFrame objectName "card" (or property card="true"): a card; add highlight=true for a highlighted card
//   QPushButton variant="filled" / "outlined"
//   a widget with segmented="true" holding checkable QPushButtons with segment="first"/"middle"/"last"/"only"
//   QLabel role="titleBar" / "heading" / "muted" / "warning" / "error"; QLineEdit invalid=true for an error border
class Theme {
public:
    static ThemeColors colors(bool dark);
    static QPalette palette(bool dark);
    static QString styleSheet(bool dark);
    // Fusion, palette and stylesheet, following the system scheme where Qt reports it.
    static void apply(QApplication &app);
    // A fixed scheme (screenshots, tests); isDark() then reports it.
    static void apply(QApplication &app, bool dark);
    static bool isDark();
};
