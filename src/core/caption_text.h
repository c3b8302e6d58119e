#pragma once

#include <QString>

// Readings of a caption's text in the subtitle renderer's markup (libass): "{...}" blocks hold
// override tags, "\N" breaks a line, "\h" is a space that never breaks.
class CaptionText {
public:
    CaptionText() = delete;

    // The words as the preview shows them: every "{...}" block gone, "\N" and "\n" new lines,
    // "\h" a space.
    static QString plain(const QString &assText);
    // The text with only the tags a caption drawn in the user's own style may keep: italic, bold,
    // underline and strike-out on or off ("\i1", "\b0", ...). Placing, colour, font and size tags
    // are dropped, and a block left with nothing in it goes too; line breaks stay.
    static QString styledOnly(const QString &assText);
};
