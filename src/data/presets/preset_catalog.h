#pragma once

#include "domain/models/frame_config.h"
#include "domain/models/preset.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The presets on offer: the user's own file when there is one and it can be read, the ones that
// come with the app otherwise.
class PresetCatalog {
public:
    struct Parsed {
        QList<Preset> presets;
        // What is wrong with the file, with its line when it can be told; the presets are then empty.
        std::optional<QString> problem;
    };
    struct Loaded {
        QList<Preset> presets;
        // Why the user's file was refused; the app's own presets are used instead.
        std::optional<QString> problem;
    };

    // userFile: the user's own presets, read first; a missing file is no problem.
    static Loaded load(const QString &userFile);
    // The presets that come with the app.
    static QList<Preset> builtIn();
    // Where a user's own presets are looked for: "Vorlane/presets.json" in the configuration folder.
    static QString userFilePath();
    static Parsed parse(const QByteArray &json);
    // The preset with this id, if there is one.
    static std::optional<Preset> find(const QList<Preset> &presets, const QString &id);
    // The frame the preset asks for on top of the current one (the placement stays); the current
    // one when it asks for none.
    static FrameConfig framed(const Preset &preset, const FrameConfig &current);
    // The limits in words: "1080 × 1920, up to 90 s", "up to 60 s and 16 MB".
    static QString limitsText(const Preset &preset);

private:
    static qsizetype lineAt(const QByteArray &json, qsizetype offset);
};
