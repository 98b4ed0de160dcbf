#include "flyout/LazyColumnPlacement.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/OverhangItem.h"

#include <QBoxLayout>
#include <QCoreApplication>

namespace pellorin::kit {

namespace {

// A height past any list's end: every row made.
constexpr double kWholeColumn = 1e6;

} // namespace

void placeLazyColumn(FlyoutLazyColumn* column, FlyoutScrollList*& list, QBoxLayout* layout, int index,
                     bool scrolling, double listHeight, bool startAtEnd)
{
    QWidget* host = layout->parentWidget();
    if (list != nullptr) {
        column->removeEventFilter(list);
        column->setParent(host);
        layout->removeWidget(list);
        list->hide();
        list->deleteLater();
        list = nullptr;
    } else {
        layout->removeWidget(column);
    }
    if (scrolling) {
        // Until the list says what it shows, the column makes rows for its top only.
        column->setVisibleRange(0, -1);
        list = new FlyoutScrollList(listHeight, column, startAtEnd, host);
        OverhangItem::insert(layout, index, list, FlyoutScrollList::overhang());
    } else {
        layout->insertWidget(index, column);
        column->setVisibleRange(0, kWholeColumn);
    }
    // The rows now stand elsewhere in the flyout's tree: they read its look and size again.
    for (QWidget* moved : column->rows()) {
        ViewEnvironment::ChangeEvent change;
        QCoreApplication::sendEvent(moved, &change);
    }
    column->show();
}

} // namespace pellorin::kit
