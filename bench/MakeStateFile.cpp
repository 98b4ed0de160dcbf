// Writes a state file with a given number of open tasks, for measuring the start-up:
//
//   make_state_file PATH TASKS
//
// The state is the default one with TASKS tasks to do (titles, descriptions and planned days
// filled in), written through the program's own persistence.

#include "store/FileStatePersistence.h"
#include "store/model/AppState.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace pellorin;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_state_file PATH TASKS\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const Date now = Date::now();
    AppState state = AppState::defaultState(now);
    state.tasks.clear();
    state.tasks.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        FocusTask task;
        task.id = QUuid::createUuid();
        task.title = QStringLiteral("Task %1: go through the quarterly figures").arg(i);
        task.detail = i % 4 == 0 ? QStringLiteral("Notes for task %1").arg(i) : QString();
        task.scheduledDay = QStringLiteral("2026-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        state.tasks.push_back(std::move(task));
    }
    try {
        FileStatePersistence(QString::fromLocal8Bit(argv[1])).save(state);
    } catch (const PersistenceError& error) {
        std::fprintf(stderr, "make_state_file: %s\n", error.what());
        return 1;
    }
    return 0;
}
