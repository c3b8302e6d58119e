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
    QColor outline;
    QColor outlineVariant;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainerHighest;
    QColor mutedText;
};

class Theme {
public:
    static ThemeColors colors(bool dark);
    static QPalette palette(bool dark);
    static QString styleSheet(bool dark);
    // Fusion, palette and stylesheet, following the system scheme where Qt reports it.
    static void apply(QApplication &app);
    static bool isDark();
};
