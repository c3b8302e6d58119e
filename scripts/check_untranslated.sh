#!/bin/sh
# Fails when a screen gives a widget a text that does not go through tr(): a string literal with
# a letter in it (bare, or in QStringLiteral/QLatin1String/QString/u"") as the first argument of
# a widget's constructor or of a call that sets visible text. Only that first argument on the
# same line is read; literals of punctuation or numbers alone (":", "100%") pass.
# Usage: check_untranslated.sh [FOLDER_OR_FILE...]   (default: src/presentation)
set -eu
[ "$#" -gt 0 ] || set -- "$(dirname "$0")/../src/presentation"
setters='setText|setToolTip|setPlaceholderText|setWindowTitle|setStatusTip|setWhatsThis|setAccessibleName'
setters="$setters|setAccessibleDescription|setTitle|addItem|addTab|setTabText|setLabelText|showMessage|heading"
pattern="(\bnew [A-Z][A-Za-z]*|\b($setters))\s*\(\s*(QStringLiteral\s*\(|QLatin1String\s*\(|QString\s*\(|u)?\"[^\"]*[A-Za-z]"
if grep -rnE --include='*.cpp' --include='*.h' "$pattern" "$@"; then
    echo "The texts above are shown to the user: put them through tr()." >&2
    exit 1
fi
