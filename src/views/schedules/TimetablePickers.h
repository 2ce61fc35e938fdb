#pragma once

#include "ScheduleType.h"

class L10n;
class QComboBox;
class QHBoxLayout;
class QWidget;

// The timetable controls the schedule sheet and the schedule editor share. Each picker keeps its value
// as item data; a stored value that no menu entry offers is added as an entry of its own, so that it
// stays unless the user picks another. Pickers take the wheel only once focused.
namespace TimetablePickers {

struct Clock {
    QComboBox* hour;
    QComboBox* minute;
};
struct Week {
    QComboBox* weekday;
    QComboBox* hour;
    QComboBox* minute;
};

// "Interval", "Daily", "Weekly", in that order (the index is the kind).
QComboBox* kindPicker(const L10n& l10n, QWidget* parent);
QComboBox* intervalPicker(const L10n& l10n, QWidget* parent);
// 00 to 23.
QComboBox* hourPicker(QWidget* parent);
// 00, 15, 30, 45.
QComboBox* minutePicker(QWidget* parent);
QComboBox* weekdayPicker(const L10n& l10n, QWidget* parent);
// The hour picker, ":" and the minute picker.
void addClockRow(QHBoxLayout* row, QComboBox* hour, QComboBox* minute);
// A field of its own holding a new hour and minute picker in a clock row.
QWidget* clockField(QWidget* parent, QComboBox*& hour, QComboBox*& minute);

// Shows `type` in the pickers of its kind; the other kinds keep theirs.
void load(const ScheduleType& type, QComboBox* kind, QComboBox* interval, Clock daily, Week weekly);
// The timetable of the chosen kind.
ScheduleType resolved(const QComboBox* kind, const QComboBox* interval, Clock daily, Week weekly);
// Selects the entry holding `value`, adding one labelled `label` when none does.
void select(QComboBox* picker, qint64 value, const QString& label);

}  // namespace TimetablePickers
