/*
 * Turns a list of task entries into the actions and separators of a QMenu, and finds an entry by
 * its title.
 */
#include "features/focus/TaskMenu.h"

#include <QMenu>

namespace pellorin {

void fillTaskMenu(QMenu& menu, const std::vector<TaskMenuEntry>& entries)
{
    for (const TaskMenuEntry& entry : entries) {
        if (entry.isDivider()) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(entry.title);
        // The function is copied into the connection, so the entries need not outlive this call;
        // an empty one does nothing.
        QObject::connect(action, &QAction::triggered, &menu, [run = entry.action] {
            if (run)
                run();
        });
    }
}

const TaskMenuEntry* findTaskMenuEntry(const std::vector<TaskMenuEntry>& entries, const QString& title)
{
    for (const TaskMenuEntry& entry : entries) {
        if (entry.title == title)
            return &entry;
    }
    return nullptr;
}

} // namespace pellorin
