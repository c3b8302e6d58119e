#pragma once

#include "domain/models/part_label_config.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class TemplateField;

// Whether each clip shows its part number, the label's words around it, and an outline. It keeps no settings: it shows
// the label it is given and sends every edit out as a change.
class PartLabelSection : public QWidget {
    Q_OBJECT
public:
    using Change = std::function<PartLabelConfig(const PartLabelConfig &)>;
    using ChangeCallback = std::function<void(const Change &)>;

    explicit PartLabelSection(ChangeCallback onChange, QWidget *parent = nullptr);

    void render(const PartLabelConfig &label);

private:
    ChangeCallback m_onChange;
    QCheckBox *m_partNumberSwitch = nullptr;
    QCheckBox *m_outlineSwitch = nullptr;
    TemplateField *m_text = nullptr;
};
