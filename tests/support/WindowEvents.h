#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <initializer_list>
#include <set>

namespace pellorin::test {

// Counts the events of the given types that reach any widget of one window, from when it is
// made until it goes.
class WindowEvents : public QObject {
public:
    WindowEvents(QWidget* window, std::initializer_list<QEvent::Type> types) : window_(window), types_(types)
    {
        qApp->installEventFilter(this);
    }
    ~WindowEvents() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (types_.count(event->type()) != 0 && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_)
            ++count_;
        return false;
    }

private:
    QWidget* window_;
    std::set<QEvent::Type> types_;
    int count_ = 0;
};

} // namespace pellorin::test
