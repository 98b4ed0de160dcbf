/*
 * Compares the siblings' indexes in their parent's child list and restacks only on a mismatch.
 */
#include "flyout/ReadingOrder.h"

#include <QWidget>

namespace pellorin {

void keepReadingOrder(const std::vector<QWidget*>& siblings)
{
    if (siblings.empty() || siblings.front()->parent() == nullptr)
        return;
    const QObjectList& children = siblings.front()->parent()->children();
    qsizetype last = -1;
    bool inOrder = true;
    for (const QWidget* widget : siblings) {
        const qsizetype at = children.indexOf(widget);
        if (at < last) {
            inOrder = false;
            break;
        }
        last = at;
    }
    if (inOrder)
        return;
    // raise() moves a widget to the end of that list, so raising all in turn leaves them in order.
    for (QWidget* widget : siblings)
        widget->raise();
}

} // namespace pellorin
