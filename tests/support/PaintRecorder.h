#pragma once

#include "support/WaitPast.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pellorin::test {

// Records the regions of the paint events one widget receives, for checks of what a change
// repaints. flush() lets the repaints already asked for arrive (a window's update request may
// wait for its screen's next frame), on timers rather than the wall clock.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

    const std::vector<QRegion>& regions() const { return regions_; }
    // Everything painted since the last clear.
    QRegion painted() const
    {
        QRegion all;
        for (const QRegion& region : regions_)
            all += region;
        return all;
    }
    void clear() { regions_.clear(); }
    void flush() const
    {
        QCoreApplication::sendPostedEvents();
        waitPast(50);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint)
            regions_.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }

private:
    QWidget* widget_;
    std::vector<QRegion> regions_;
};

// Records the paints of a window and of every widget in it but one part that moves on its own
// (and the widgets `alsoPainted` that a step of it may paint too), for checks that a step of that
// part paints nothing else.
class PaintsBesides {
public:
    PaintsBesides(QWidget& window, const QWidget* part, const std::vector<const QWidget*>& alsoPainted = {})
    {
        std::vector<QWidget*> watched{&window};
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (widget != part && std::find(alsoPainted.begin(), alsoPainted.end(), widget) == alsoPainted.end())
                watched.push_back(widget);
        for (QWidget* widget : watched)
            recorders_.emplace_back(widget, std::make_unique<PaintRecorder>(widget));
    }

    // The class names of the widgets painted since this was made; empty when none was.
    std::vector<std::string> painted() const
    {
        std::vector<std::string> names;
        for (const auto& [widget, recorder] : recorders_)
            if (!recorder->regions().empty())
                names.emplace_back(widget->metaObject()->className());
        return names;
    }

private:
    std::vector<std::pair<QWidget*, std::unique_ptr<PaintRecorder>>> recorders_;
};

} // namespace pellorin::test
