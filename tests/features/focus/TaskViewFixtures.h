#pragma once

#include "features/focus/TaskListFlyout.h"
#include "support/TaskStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace pellorin::test {

// A task list flyout over a task store, on an active window.
struct ShownFlyout {
    explicit ShownFlyout(std::vector<FocusTask> list, Date start = localDate(2026, 3, 1, 9))
        : tasks(std::move(list), start)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        flyout = new TaskListFlyout(*this->tasks.store, &window);
        layout->addWidget(flyout);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }

    ~ShownFlyout() { delete flyout; }

    // Lets queued work run and the layouts take their sizes.
    void settle()
    {
        QCoreApplication::processEvents();
        window.adjustSize();
        QCoreApplication::processEvents();
    }

    AppStore& store() { return *tasks.store; }
    const AppState& state() const { return tasks.state(); }

    TaskStore tasks;
    QWidget window;
    TaskListFlyout* flyout = nullptr;
};

// Clicks the middle of `widget`.
inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Sends one mouse event to `widget` at `point`, with the left button held for moves.
inline void mouse(QWidget* widget, QEvent::Type type, QPointF point)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace pellorin::test
