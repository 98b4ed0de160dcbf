#pragma once

#include <QString>

#include <functional>
#include <vector>

class QMenu;

namespace pellorin {

// One entry of a task's actions menu or context menu; an entry without a title is a divider.
struct TaskMenuEntry {
    QString title;
    std::function<void()> action;
    bool destructive = false;

    bool isDivider() const { return title.isEmpty(); }
    static TaskMenuEntry divider() { return {}; }
};

// Puts the entries into `menu`; each action runs when its entry is chosen.
void fillTaskMenu(QMenu& menu, const std::vector<TaskMenuEntry>& entries);

// The entry titled `title`, or null.
const TaskMenuEntry* findTaskMenuEntry(const std::vector<TaskMenuEntry>& entries, const QString& title);

} // namespace pellorin
