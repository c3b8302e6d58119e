#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

// A line where a template is typed ("{name} {n}"), what is wrong with it right under it, and a
// line on its placeholders. It keeps no value of its own: what is typed goes out as edited, and
// the text and the problem it is given are shown.
class TemplateField : public QWidget {
    Q_OBJECT
public:
    struct Names {
        // The object names of the line and of the problem under it, for tests and accessibility.
        QString field;
        QString problem;
        QString accessibleName;
    };

    TemplateField(const Names &names, const QString &placeholder, const QString &help, QWidget *parent = nullptr);

    // Typing is not disturbed: the line takes the text only when it says something else.
    void setText(const QString &text);
    void setProblem(const std::optional<QString> &problem);
    QLineEdit *line() const { return m_line; }

signals:
    void edited(const QString &text);

private:
    QLineEdit *m_line = nullptr;
    QLabel *m_problem = nullptr;
};
