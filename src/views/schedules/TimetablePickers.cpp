/*
 * Builds the combo boxes from which a timetable is chosen and converts between them and a
 * ScheduleType. load() writes a stored timetable into the pickers and resolved() reads one back;
 * both go by the index of the kind picker, whereas the other pickers are read through their item
 * data. load() relies on select() to show values that the menus do not offer.
 */
#include "TimetablePickers.h"

#include "L10n.h"
#include "ScheduleLook.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Keeps a picker in a scrolling form from changing under a wheel meant for the form.
class WheelUntilFocused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true keeps the combo box from acting on the wheel, and ignore() leaves the
        // event unaccepted, so that Qt offers it to the parent and the form can scroll.
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            event->ignore();
            return true;
        }
        return false;
    }
};

QComboBox* picker(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    // StrongFocus leaves out focus by wheel; with WheelFocus the wheel itself would focus the box
    // and so get past the filter.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(new WheelUntilFocused(combo));
    return combo;
}

QString twoDigits(qint64 value)
{
    return QString::asprintf("%02lld", static_cast<long long>(value));
}

qint64 valueOf(const QComboBox* combo)
{
    return combo->currentData().toLongLong();
}

}  // namespace

QComboBox* TimetablePickers::kindPicker(const L10n& l10n, QWidget* parent)
{
    QComboBox* combo = picker(parent);
    // This order has to match the values of ScheduleType::Kind from 0 up, because load() and
    // resolved() cast between kind and index and do not read the item data.
    for (const auto kind : {ScheduleType::Kind::Interval, ScheduleType::Kind::Daily, ScheduleType::Kind::Weekly})
        combo->addItem(ScheduleLook::kindName(kind, l10n), int(kind));
    return combo;
}

QComboBox* TimetablePickers::intervalPicker(const L10n& l10n, QWidget* parent)
{
    QComboBox* combo = picker(parent);
    for (const ScheduleLook::MenuEntry& entry : ScheduleLook::intervalEntries(l10n))
        combo->addItem(entry.label, entry.value);
    // 30 is looked up as data, not as an index; were it not on offer, findData() would give -1 and
    // leave nothing selected.
    combo->setCurrentIndex(combo->findData(30));
    return combo;
}

QComboBox* TimetablePickers::hourPicker(QWidget* parent)
{
    QComboBox* combo = picker(parent);
    for (int hour = 0; hour < 24; ++hour)
        combo->addItem(twoDigits(hour), hour);
    // Entries run from 0 without gaps, so index 9 is hour 9, shown as "09".
    combo->setCurrentIndex(9);
    combo->setFixedWidth(60);
    return combo;
}

QComboBox* TimetablePickers::minutePicker(QWidget* parent)
{
    QComboBox* combo = picker(parent);
    for (int minute : {0, 15, 30, 45})
        combo->addItem(twoDigits(minute), minute);
    combo->setFixedWidth(60);
    return combo;
}

QComboBox* TimetablePickers::weekdayPicker(const L10n& l10n, QWidget* parent)
{
    QComboBox* combo = picker(parent);
    for (const ScheduleLook::MenuEntry& entry : ScheduleLook::weekdayEntries(l10n))
        combo->addItem(entry.label, entry.value);
    combo->setCurrentIndex(1);
    return combo;
}

void TimetablePickers::addClockRow(QHBoxLayout* row, QComboBox* hour, QComboBox* minute)
{
    row->setSpacing(4);
    row->addWidget(hour);
    row->addWidget(new QLabel(QStringLiteral(":"), hour->parentWidget()));
    row->addWidget(minute);
    row->addStretch(1);
}

QWidget* TimetablePickers::clockField(QWidget* parent, QComboBox*& hour, QComboBox*& minute)
{
    auto* field = new QWidget(parent);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    hour = hourPicker(field);
    minute = minutePicker(field);
    addClockRow(row, hour, minute);
    return field;
}

void TimetablePickers::select(QComboBox* picker, qint64 value, const QString& label)
{
    // For example, minute 20 is not among 0, 15, 30 and 45: findData() gives -1, "20" is appended
    // at index 4 and selected, and resolved() reads 20 back. The entry stays in the picker, so a
    // second load of 20 finds it.
    int index = picker->findData(value);
    if (index < 0) {
        picker->addItem(label, value);
        index = picker->count() - 1;
    }
    picker->setCurrentIndex(index);
}

void TimetablePickers::load(const ScheduleType& type, QComboBox* kind, QComboBox* interval, Clock daily, Week weekly)
{
    kind->setCurrentIndex(int(type.kind));
    switch (type.kind) {
    case ScheduleType::Kind::Interval:
        // The label is used only if no menu entry holds this number of minutes.
        select(interval, type.minutes, ScheduleType::interval(type.minutes).displayName());
        break;
    case ScheduleType::Kind::Daily:
        select(daily.hour, type.hour, twoDigits(type.hour));
        select(daily.minute, type.minute, twoDigits(type.minute));
        break;
    case ScheduleType::Kind::Weekly:
        select(weekly.weekday, type.weekday, QString::number(type.weekday));
        select(weekly.hour, type.hour, twoDigits(type.hour));
        select(weekly.minute, type.minute, twoDigits(type.minute));
        break;
    }
}

ScheduleType TimetablePickers::resolved(const QComboBox* kind, const QComboBox* interval, Clock daily, Week weekly)
{
    // An index of -1, when no kind is selected, matches no case and ends in the
    // default-constructed timetable below.
    switch (ScheduleType::Kind(kind->currentIndex())) {
    case ScheduleType::Kind::Interval:
        return ScheduleType::interval(valueOf(interval));
    case ScheduleType::Kind::Daily:
        return ScheduleType::daily(int(valueOf(daily.hour)), int(valueOf(daily.minute)));
    case ScheduleType::Kind::Weekly:
        return ScheduleType::weekly(int(valueOf(weekly.weekday)), int(valueOf(weekly.hour)), int(valueOf(weekly.minute)));
    }
    return ScheduleType();
}
