#pragma once

#include <QString>

// Where the encoder and probe programs are: beside the application, and elsewhere than
// Windows, on the search path when they are not beside it.
class FFmpegBinaryLocator {
public:
    virtual ~FFmpegBinaryLocator() = default;

    virtual QString ffmpegPath() const;
    virtual QString ffprobePath() const;

private:
    static QString resolve(const QString &baseName);
};
