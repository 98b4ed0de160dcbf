/*
 * Puts ScreenBlur on a platform that a test controls step by step. CoverHarness hands it lambdas
 * that record what was asked for: panes go into a list, delayed tasks into FakeTimers and worker
 * jobs into a queue. Nothing there runs by itself; a test calls timers.advance() for delayed work,
 * finishJob() for the worker and a pane's fadeDone for the end of a fade.
 */
#pragma once

// Fakes of the machine for the privacy cover: screens, cover windows, delayed tasks, a
// monotonic clock and a backlight.

#include "features/privacy/ScreenBlur.h"
#include "platform/Backlight.h"
#include "support/RunningMotions.h"

#include <QObject>
#include <QPointer>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pellorin::test {

// Records requests and animates nothing: fadeTo() takes the target opacity at once and keeps the
// callback for the test to call. A second fade replaces the first one's callback, which then never
// runs.
struct FakePane final : CoverPane {
    CoverPaneSpec spec;
    std::function<void()> onDismiss;
    bool shown = false;
    double opacity = 0;
    int raised = 0;
    std::vector<double> fades; // targets asked for, in order
    std::vector<Motion> fadeMotions; // their durations and curves
    std::function<void()> fadeDone;

    void showRaised(double value) override
    {
        shown = true;
        opacity = value;
        ++raised;
    }
    void fadeTo(double value, double seconds, const QEasingCurve& curve, std::function<void()> done) override
    {
        fades.push_back(value);
        // Rounded to whole milliseconds, since a product a hair under 450 would be cut to 449.
        fadeMotions.push_back({int(std::lround(seconds * 1000)), curve});
        opacity = value;
        fadeDone = std::move(done);
    }
    void raise() override { ++raised; }
    void hide() override { shown = false; }
};

// Delayed tasks that run when the test moves time on.
struct FakeTimers {
    struct Task {
        int due;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    int now = 0;
    std::vector<Task> tasks;

    void advance(int ms)
    {
        const int until = now + ms;
        for (;;) {
            // Searched afresh on each pass because a task may add others. In advance(50), a task
            // due at 0 that asks for 50 ms more has its follow-up run in the same call. Of tasks
            // due together, the one added first runs first.
            auto next = std::min_element(tasks.begin(), tasks.end(),
                                         [](const Task& a, const Task& b) { return a.due < b.due; });
            if (next == tasks.end() || next->due > until)
                break;
            // Taken out of the list before it runs: a task that adds another can reallocate the
            // vector and leave the iterator dangling.
            Task task = std::move(*next);
            tasks.erase(next);
            // Delays asked for inside the task count from its own due time, not from the end of
            // the advance.
            now = task.due;
            // A task whose context object has been destroyed is dropped.
            if (task.context)
                task.run();
        }
        now = until;
    }
};

struct FakeBacklight final : Backlight {
    bool settable = true;
    std::optional<double> current = 0.8;
    std::vector<double> sets;
    std::vector<double> setsNow;

    bool canSet() const override { return settable; }
    std::optional<double> level() const override { return current; }
    void setLevel(double value) override
    {
        sets.push_back(value);
        // An unreadable level stays unreadable here, while setLevelNow() stores its value
        // regardless.
        if (current)
            current = value;
    }
    void setLevelNow(double value) override
    {
        setsNow.push_back(value);
        current = value;
    }
};

// The cover over fake screens, panes and timers.
struct CoverHarness {
    QList<CoverScreen> screens{{QStringLiteral("eDP-1"), QRect(0, 0, 1920, 1080)}};
    // Panes in the order they were made, hidden ones included; this list keeps them alive for the
    // tests.
    std::vector<std::shared_ptr<FakePane>> made;
    FakeTimers timers;
    int globalOn = 0;
    int globalOff = 0;
    int grabs = 0;
    // With a worker: the pictures it took, and the jobs given to it, run when the test says.
    int workerGrabs = 0;
    bool workerBlind = false; // the worker's pictures cannot be had
    std::vector<std::function<void()>> jobs;
    // Declared last, so it is destroyed first, while the lists its callbacks write to still exist.
    std::unique_ptr<ScreenBlur> blur;

    // The lambdas hold `this`, so the harness must stay at one address after construction.
    explicit CoverHarness(ScreenBrightness* brightness = nullptr, bool withWorker = false)
    {
        ScreenBlur::Platform platform;
        platform.screens = [this] { return screens; };
        platform.makePane = [this](const CoverPaneSpec& spec, std::function<void()> onDismiss) {
            auto pane = std::make_shared<FakePane>();
            pane->spec = spec;
            pane->onDismiss = std::move(onDismiss);
            made.push_back(pane);
            return std::shared_ptr<CoverPane>(pane);
        };
        platform.grab = [this](const CoverScreen& screen) {
            ++grabs;
            QImage image(screen.geometry.size() / 10, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            return image;
        };
        platform.after = [this](int ms, QObject* context, std::function<void()> task) {
            // Even a delay of 0 waits for the next advance().
            timers.tasks.push_back({timers.now + ms, context, std::move(task)});
        };
        platform.watchGlobal = [this](bool on) { ++(on ? globalOn : globalOff); };
        if (withWorker) {
            platform.grabOffThread = [this](const CoverScreen& screen) {
                ++workerGrabs;
                if (workerBlind)
                    return QImage();
                QImage image(screen.geometry.size() / 10, QImage::Format_RGB32);
                image.fill(Qt::darkMagenta);
                return image;
            };
            platform.offThread = [this](QObject* context, std::function<void()> work, std::function<void()> then) {
                // The work runs in any case; its follow-up is skipped if the context has gone by
                // then.
                jobs.push_back([context = QPointer<QObject>(context), work = std::move(work), then = std::move(then)] {
                    work();
                    if (context)
                        then();
                });
            };
        }
        blur = std::make_unique<ScreenBlur>(std::move(platform), brightness);
    }

    // Runs the worker's oldest job to its end; false when it has none.
    bool finishJob()
    {
        if (jobs.empty())
            return false;
        // Moved out before it runs, since the follow-up may queue the next job.
        const std::function<void()> job = std::move(jobs.front());
        jobs.erase(jobs.begin());
        job();
        return true;
    }

    std::vector<FakePane*> shownPanes() const
    {
        std::vector<FakePane*> shown;
        for (const auto& pane : made) {
            if (pane->shown)
                shown.push_back(pane.get());
        }
        return shown;
    }
};

} // namespace pellorin::test
