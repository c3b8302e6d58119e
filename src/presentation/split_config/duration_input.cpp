/*
 * Splits a length into hours, minutes and seconds for three line edits and composes their text
 * back into one length after an edit. A change runs from textChanged through the digit filter to
 * the composing step, which updates the cap message and the validity flag first and calls the
 * callback only for a total within the cap. Listeners to the validity signal therefore hear of a
 * change before the new length is passed on.
 */
#include "presentation/split_config/duration_input.h"

#include "presentation/split_config/digits_only.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

using namespace std::chrono;

DurationInput::DurationInput(microseconds initial, Callback onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("durationInput"));
    const qint64 t = initial.count();
    // The count is in microseconds and fractions of a second are dropped. 3,725,000,000 gives 1
    // hour, 62 - 60 = 2 minutes and 3725 - 62 * 60 = 5 seconds.
    const qint64 hours = t / 3'600'000'000;
    const qint64 minutes = t / 60'000'000 - hours * 60;
    const qint64 seconds = t / 1'000'000 - (t / 60'000'000) * 60;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    column->addLayout(grid);

    const QStringList labels{QStringLiteral("HH"), QStringLiteral("MM"), QStringLiteral("SS")};
    const QList<qint64> values{hours, minutes, seconds};
    QList<QLineEdit *> fields;
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(labels[i], this);
        caption->setProperty("role", QStringLiteral("muted"));
        caption->setAlignment(Qt::AlignCenter);
        QLineEdit *edit = field(labels[i]);
        edit->setText(QString::number(values[i]));
        // Captions and fields take the even columns 0, 2 and 4, which leaves 1 and 3 for the
        // colons.
        grid->addWidget(caption, 0, i * 2);
        grid->addWidget(edit, 1, i * 2);
        if (i < 2) {
            auto *colon = new QLabel(QStringLiteral(":"), this);
            colon->setAlignment(Qt::AlignCenter);
            grid->addWidget(colon, 1, i * 2 + 1);
        }
        fields << edit;
    }
    // The empty column 6 takes the spare width, so the fields stay together.
    grid->setColumnStretch(6, 1);
    m_hours = fields[0];
    m_minutes = fields[1];
    m_seconds = fields[2];

    m_cap = new QLabel(tr("A clip can be at most 99 hours long."), this);
    m_cap->setObjectName(QStringLiteral("durationCap"));
    m_cap->setProperty("role", QStringLiteral("error"));
    m_cap->hide();
    column->addWidget(m_cap);

    // Connected after the set-up text, so that only the user's edits reach the controller.
    for (QLineEdit *edit : fields)
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { onEdited(edit); });
}

QLineEdit *DurationInput::field(const QString &label)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(label);
    edit->setAccessibleName(label == QStringLiteral("HH")   ? tr("Hours")
                            : label == QStringLiteral("MM") ? tr("Minutes")
                                                            : tr("Seconds"));
    edit->setFixedWidth(64);
    edit->setAlignment(Qt::AlignCenter);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return edit;
}

void DurationInput::onEdited(QLineEdit *edit)
{
    // Filtering rewrites the text, which comes back here once more with digits only.
    if (DigitsOnly::filter(edit)) return;
    emitDuration();
}

void DurationInput::emitDuration()
{
    const std::optional<qint64> h = DigitsOnly::value(m_hours->text());
    const std::optional<qint64> m = DigitsOnly::value(m_minutes->text());
    const std::optional<qint64> s = DigitsOnly::value(m_seconds->text());
    // The cap is 356,400 s and still allowed itself: 99:0:0 passes, as does 0:0:356400, while
    // 99:0:1 is over. Empty fields count as 0, so clearing all three passes on a length of zero.
    const qint64 cap = duration_cast<seconds>(kMaximum).count();
    // Each part is checked before adding up, so the sum cannot overflow.
    const bool over = !h || !m || !s || *h > cap / 3600 || *m > cap / 60 || *s > cap || *h * 3600 + *m * 60 + *s > cap;
    showCap(over);
    if (over) return;
    if (m_onChanged) m_onChanged(std::chrono::seconds(*h * 3600 + *m * 60 + *s));
}

void DurationInput::showCap(bool over)
{
    m_cap->setVisible(over);
    // Restyling and the signal are kept for a real change of validity, not repeated for further
    // edits on the same side of the cap.
    if (m_valid == !over) return;
    m_valid = !over;
    for (QLineEdit *edit : {m_hours, m_minutes, m_seconds}) {
        edit->setProperty("invalid", over);
        // Style sheet rules that depend on a dynamic property are applied again only when the
        // widget is repolished.
        edit->style()->unpolish(edit);
        edit->style()->polish(edit);
    }
    emit validityChanged(m_valid);
}

QString DurationInput::capMessage() const
{
    // isHidden tells whether the label itself was hidden, so the message is reported even before
    // the window is on screen.
    return m_cap->isHidden() ? QString() : m_cap->text();
}
