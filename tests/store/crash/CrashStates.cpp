/*
 * Builds numbered application states that any process can rebuild from the number alone, so a
 * state read from disk can be compared in full with what was saved. A fixed base is made once per
 * process and copied for each request, then a few fields are changed according to the number. One
 * of those fields carries the number itself, which is how it is found again after decoding.
 */
#include "store/crash/CrashStates.h"

#include <QLatin1Char>
#include <QString>

namespace pellorin::test {

namespace {

// Small enough that a save takes some tens of milliseconds under the sanitizers: the test
// aims its kills at the writes and needs no large file to hit them.
constexpr int kTaskCount = 100;
constexpr int kNoteCount = 100;

// A fixed identifier per record kind and index.
QUuid fixedId(std::uint16_t kind, int index)
{
    // The index and the kind fill separate fields, so a task and a note with the same index still
    // get different identifiers.
    return QUuid(static_cast<uint>(index), kind, 0x4000, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01);
}

AppState makeBase()
{
    const Date now = crashTestNow();
    AppState state;
    state.weather.unit = TemperatureUnit::celsius; // not the locale's, so every process agrees
    state.hydrationTimer = HydrationTimer{.interval = 2700, .dueDate = now.addingSeconds(2700)};

    state.tasks.reserve(kTaskCount);
    for (int i = 0; i < kTaskCount; ++i) {
        FocusTask task;
        task.id = fixedId(0x7a51, i);
        task.title = QStringLiteral("Task %1: go through the quarterly figures and write up what changed").arg(i);
        task.durationSeconds = FocusTask::minDurationSeconds + i % 3000;
        task.status = static_cast<TaskStatus>(i % 3);
        // The day stays within 1 to 28, valid in every month, and is padded to two digits: i = 30
        // gives 2026-03-03.
        if (i % 2 == 0)
            task.scheduledDay = QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        if (task.status == TaskStatus::done)
            task.completedOn = QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        task.detail = QStringLiteral("Notes for task %1, with a line that runs on for a while.").arg(i);
        state.tasks.push_back(std::move(task));
    }

    state.notes.reserve(kNoteCount);
    for (int i = 0; i < kNoteCount; ++i) {
        Note note;
        note.id = fixedId(0x1107, i);
        note.text = QStringLiteral("Note %1 \u00b7 call back about the invoice").arg(i);
        note.detail = QStringLiteral("A longer description of note %1 that takes up some room in the file.").arg(i);
        // Creation lies exactly one day before the update for every note, so the two times stay in
        // order.
        note.createdAt = now.addingSeconds(-86400.0 - i * 60.0);
        note.updatedAt = now.addingSeconds(-i * 60.0);
        state.notes.push_back(std::move(note));
    }
    return state;
}

} // namespace

Date crashTestNow()
{
    return Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z
}

AppState crashTestState(std::int64_t n)
{
    static const AppState base = makeBase();
    AppState state = base;
    // Needs n to be zero or more, since a negative remainder would become a huge index. State 205
    // renames task 5.
    state.tasks[static_cast<std::size_t>(n % kTaskCount)].title = QStringLiteral("Renamed in save %1").arg(n);
    Note& note = state.notes[static_cast<std::size_t>(n % kNoteCount)];
    note.updatedAt = crashTestNow().addingSeconds(static_cast<double>(n));
    // Stays within 5 to 180 minutes, starting over at 5 when n is 176.
    state.hydration.intervalMinutes = 5 + n % 176;
    state.drinks[QStringLiteral("2026-03-01")] = n % 20;
    state.seenReleaseNotesVersion = QString::number(n);
    return state;
}

std::optional<std::int64_t> crashTestStateNumber(const AppState& state)
{
    if (!state.seenReleaseNotesVersion)
        return std::nullopt;
    bool ok = false;
    const qlonglong n = state.seenReleaseNotesVersion->toLongLong(&ok);
    // Text that is no number, overflows or is negative gives none. Any other numeric text passes,
    // so a caller must still compare the whole state.
    return ok && n >= 0 ? std::optional<std::int64_t>(n) : std::nullopt;
}

} // namespace pellorin::test
