/*
 * Pairs a switch with a megabyte spin box and reports both as one optional byte count, none when
 * the switch is off. User changes go through one method that reads both widgets afresh, while a
 * limit from outside is written with their signals blocked, so it does not echo back to the
 * callback.
 */
#include "presentation/split_config/max_size_field.h"

#include "presentation/shared/widgets/page_parts.h"
#include "presentation/shared/widgets/toggle_switch.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

constexpr double kBytesPerMegabyte = 1'000'000.0;
// What a new limit starts at: a common messenger's.
constexpr double kFirstMegabytes = 16.0;

} // namespace

MaxSizeField::MaxSizeField(Callback onChanged, QWidget *parent) : QWidget(parent), m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_switch = new ToggleSwitch(tr("Max size per clip"));
    m_switch->setObjectName(QStringLiteral("maxSizeSwitch"));
    m_switch->setAccessibleName(m_switch->text());
    column->addWidget(PageParts::switchRow(
        m_switch, tr("Clips are cut shorter where they would be larger, so each one fits where it is going. "
                     "1 MB is 1,000,000 bytes, as upload limits count.")));
    m_megabytes = new QDoubleSpinBox(this);
    m_megabytes->setObjectName(QStringLiteral("maxSizeMegabytes"));
    m_megabytes->setAccessibleName(tr("Max size per clip in MB"));
    m_megabytes->setRange(0.1, 1'000'000.0);
    m_megabytes->setDecimals(1);
    m_megabytes->setSuffix(tr(" MB"));
    m_megabytes->setValue(kFirstMegabytes);
    m_megabytes->setEnabled(false);
    auto *row = new QHBoxLayout();
    // Under the switch's text, with its subtitle.
    row->setContentsMargins(ToggleSwitch::kTrackWidth + ToggleSwitch::kTextGap + 2, 0, 0, 0);
    row->addWidget(m_megabytes);
    row->addStretch(1);
    column->addLayout(row);
    // The click signal comes from the user alone, but valueChanged also fires when code sets the
    // value, so showLimit has to block it.
    connect(m_switch, &QCheckBox::clicked, this, [this] { tell(); });
    connect(m_megabytes, &QDoubleSpinBox::valueChanged, this, [this] { tell(); });
}

void MaxSizeField::showLimit(std::optional<qint64> bytes)
{
    const QSignalBlocker quietSwitch(m_switch);
    const QSignalBlocker quietField(m_megabytes);
    m_switch->setChecked(bytes.has_value());
    m_megabytes->setEnabled(bytes.has_value());
    // The number is rewritten only when it stands for other bytes: a shown 16.5 already means
    // 16,500,000, so that limit coming back leaves the field alone while the user types. Without a
    // limit the last number stays, ready for the switch to be turned on again.
    if (bytes && std::llround(m_megabytes->value() * kBytesPerMegabyte) != *bytes)
        m_megabytes->setValue(double(*bytes) / kBytesPerMegabyte);
}

void MaxSizeField::tell()
{
    m_megabytes->setEnabled(m_switch->isChecked());
    if (!m_switch->isChecked()) {
        m_onChanged(std::nullopt);
        return;
    }
    // Rounded, because a decimal such as 0.1 has no exact double and truncating could lose a byte.
    m_onChanged(std::llround(m_megabytes->value() * kBytesPerMegabyte));
}
