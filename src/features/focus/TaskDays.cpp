/*
 * Turns day keys into the labels people read and decides whether a task is overdue.
 */
#include "features/focus/TaskDays.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

#include <vector>

namespace pellorin {

QString shortDayLabel(const QString& dayKey)
{
    std::vector<int> numbers;
    for (const QString& piece : dayKey.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        if (ok)
            numbers.push_back(number);
    }
    if (numbers.size() != 3)
        return dayKey;
    // Counting on from 1 January lets parts run over: "2024-14-03" goes 13 months on to 1 February
    // 2025, then two days on to 3 February.
    QDate date = QDate(numbers[0], 1, 1).addMonths(numbers[1] - 1).addDays(numbers[2] - 1);
    if (!date.isValid())
        date = QDate::currentDate();
    return QLocale().toString(date, QStringLiteral("d MMM"));
}

QString dayChipText(const QString& day, const QString& today, const QString& tomorrow)
{
    if (day == today)
        return QCoreApplication::translate("TaskDayChip", "Today");
    if (day == tomorrow)
        return QCoreApplication::translate("TaskDayChip", "Tomorrow");
    return shortDayLabel(day);
}

bool isOverdue(const FocusTask& task, const QString& today)
{
    // The keys are compared as text, which follows the calendar only while they are zero-padded
    // and start with the year. A task without a day is never overdue.
    return task.scheduledDay && *task.scheduledDay < today && task.status != TaskStatus::done;
}

} // namespace pellorin
