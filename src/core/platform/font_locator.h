#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// The font file that burned-in text (watermark and part number) is drawn with.
class FontLocator {
    Q_DECLARE_TR_FUNCTIONS(FontLocator)

public:
    FontLocator() = delete;

    // Arial on Windows; DejaVu Sans (fonts-dejavu-core) elsewhere, searched in the usual
    // font folders when it is not at its Debian place. Returns the Debian path when nothing is found,
    // so the missing file can be reported by name.
    static QString defaultFontPath();
    // The family name of that font, as the subtitle renderer looks fonts up.
    static QString defaultFontFamily();

    // A message for the user when the font file does not exist, none when it does.
    static std::optional<QString> missingFontMessage(const QString &fontPath);
};
