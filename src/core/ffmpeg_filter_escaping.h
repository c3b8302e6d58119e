#pragma once

#include <QString>

// Makes a file path safe to embed as a quoted option value inside a filter argument.
QString escapeFilterPath(const QString &path);
