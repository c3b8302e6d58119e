#pragma once

#include <QWidget>

class QLabel;

// A small muted label over a larger semi-bold value.
class ProgressStat : public QWidget {
    Q_OBJECT
public:
    ProgressStat(const QString &label, const QString &value = {}, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
};
