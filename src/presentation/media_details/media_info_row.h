#pragma once

#include <QWidget>

class QLabel;

// One line of the media card: a muted label in a fixed column and its value.
class MediaInfoRow : public QWidget {
    Q_OBJECT
public:
    MediaInfoRow(const QString &label, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
};
