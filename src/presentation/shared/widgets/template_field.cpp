/*
 * Puts a line edit, a hidden error label and a help line in one column. Typing leaves through
 * edited, and the owner can answer with setText and setProblem.
 */
#include "presentation/shared/widgets/template_field.h"

#include "presentation/shared/widgets/page_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

TemplateField::TemplateField(const Names &names, const QString &placeholder, const QString &help, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_line = new QLineEdit;
    m_line->setObjectName(names.field);
    m_line->setAccessibleName(names.accessibleName);
    m_line->setPlaceholderText(placeholder);
    column->addWidget(m_line);
    m_problem = new QLabel;
    m_problem->setObjectName(names.problem);
    m_problem->setProperty("role", QStringLiteral("error"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    column->addWidget(m_problem);
    column->addWidget(PageParts::muted(help));
    // textEdited fires for typing but not for setText, so text set from outside doesn't come back
    // as edited.
    connect(m_line, &QLineEdit::textEdited, this, &TemplateField::edited);
}

void TemplateField::setText(const QString &text)
{
    // QLineEdit::setText moves the cursor to the end, which would disturb typing in the middle.
    if (m_line->text() != text) m_line->setText(text);
}

void TemplateField::setProblem(const std::optional<QString> &problem)
{
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    m_line->setProperty("invalid", problem.has_value());
    // A style sheet doesn't notice a changed property by itself; polishing again applies it.
    m_line->style()->unpolish(m_line);
    m_line->style()->polish(m_line);
}
