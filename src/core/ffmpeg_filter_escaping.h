#pragma once

#include <QString>

// Makes a file path safe to embed as a quoted option value inside a filter argument:
// the caller writes "option='" + escapeFilterPath(path) + "'". The path reaches the filter
// unchanged whatever it contains. Backslashes are separators on Windows and become "/".
QString escapeFilterPath(const QString &path);

// The same, with the platform rule given: backslashIsSeparator turns "\" into "/" (Windows);
// otherwise a backslash is an ordinary file-name character and is kept.
QString escapeFilterPath(const QString &path, bool backslashIsSeparator);
