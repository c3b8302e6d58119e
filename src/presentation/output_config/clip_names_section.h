#pragma once

#include "wizard/wizard_state.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class TemplateField;

// The clips' file names: the template as typed, what is wrong with it right under it, the names
// it gives the selected file's clips, and leading zeros for {n}. It keeps no settings: every edit
// goes out as a change and the state it is given is shown.
class ClipNamesSection : public QWidget {
    Q_OBJECT
public:
    using ChangeCallback = std::function<void(const QString &nameTemplate, bool padNumbers)>;

    explicit ClipNamesSection(ChangeCallback onChange, QWidget *parent = nullptr);

    // problem: the state's file-name problem, worked out once by the screen.
    void render(const WizardState &state, const std::optional<QString> &problem);

    // The first, second and last names the clips would get ("Part-1.mp4, Part-2.mp4 … Part-12.mp4").
    static QString exampleText(const WizardState &state);

private:
    ChangeCallback m_onChange;
    TemplateField *m_field = nullptr;
    QLabel *m_example = nullptr;
    QCheckBox *m_padSwitch = nullptr;
};
