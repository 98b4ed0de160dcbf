// Kills a child that saves states in a loop (state_save_child) some eighty times over the
// same folder and checks after every kill what a restart would find on the disk. Most kills
// are aimed at a write: each of the first two saves' two writes (the backup's, then the state
// file's) is hit at kKillsPerWrite moments spread evenly over about one write's length after
// the child opens its temporary file, which the test sees through the folder's change events,
// each at a random point of its own slice of that length; so about half of them land between
// that open and the rename. The rest come anywhere from just after the load to a couple of
// saves in, spread the same way. The kills come in a random order.

#include "store/coding/Json.h"
#include "store/crash/CrashStates.h"
#include "store/crash/FolderWatch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;
using namespace std::chrono_literals;

namespace {

constexpr unsigned kSeed = 20260301;
// Kills per aimed-at write, and kills anywhere. A child's start (about half a second of
// processor time in the sanitizer build) is nearly all of a run's cost.
constexpr int kKillsPerWrite = 16;
constexpr int kKillsAnywhere = 16;
constexpr int kAimedWrites = 4;
constexpr int kRuns = 1 + kAimedWrites * kKillsPerWrite + kKillsAnywhere;
constexpr auto kWait = 30s;

using Micros = std::chrono::microseconds;

// What the child said before it was killed.
struct ChildReport {
    std::optional<std::int64_t> lastBegun;
    std::optional<std::int64_t> lastDone;
    std::vector<std::int64_t> begun;
    std::vector<long long> saveMicros;
};

ChildReport readReport(const QByteArray& output)
{
    ChildReport report;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 2 && words[0] == "begin") {
            report.lastBegun = words[1].toLongLong();
            report.begun.push_back(*report.lastBegun);
        } else if (words.size() == 3 && words[0] == "done") {
            report.lastDone = words[1].toLongLong();
            report.saveMicros.push_back(words[2].toLongLong());
        }
    }
    return report;
}

bool isTemporary(const FolderWatch::Event& event)
{
    return event.name.endsWith(".tmp");
}

// True when some temporary file was opened and not yet renamed away: the kill came in the
// middle of a write.
bool killedInAWrite(const std::vector<FolderWatch::Event>& events)
{
    std::map<QByteArray, FolderWatch::Event::Kind> last;
    for (const auto& event : events) {
        if (isTemporary(event))
            last[event.name] = event.kind;
    }
    return std::any_of(last.begin(), last.end(),
                       [](const auto& entry) { return entry.second == FolderWatch::Event::Kind::opened; });
}

// Checks state files by content. Most runs find bytes that an earlier run already decoded
// (the backup of one run is the state file of the run before), and those are not decoded
// again.
class StateFileChecker {
public:
    // The number of the crash-test state the file holds, once it has decoded in full and
    // equals that state; a recorded failure and none otherwise.
    std::optional<std::int64_t> stateNumber(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot open " << path.toStdString();
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        for (const auto& [known, n] : checked_) {
            if (known == bytes)
                return n;
        }
        AppState::DecodeReport report;
        std::optional<AppState> state;
        try {
            state = AppState::fromJson(
                parseJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), crashTestNow(),
                &report);
        } catch (const DecodingError& error) {
            ADD_FAILURE() << path.toStdString() << " (" << bytes.size() << " bytes) does not decode: " << error.what();
            return std::nullopt;
        }
        EXPECT_FALSE(report.droppedExpenses) << path.toStdString();
        const auto n = crashTestStateNumber(*state);
        if (!n) {
            ADD_FAILURE() << path.toStdString() << " holds no crash-test state";
            return std::nullopt;
        }
        if (!(*state == crashTestState(*n))) {
            ADD_FAILURE() << path.toStdString() << " differs from state " << *n;
            return std::nullopt;
        }
        checked_.emplace_front(bytes, *n);
        if (checked_.size() > 4)
            checked_.pop_back();
        return n;
    }

private:
    std::deque<std::pair<QByteArray, std::int64_t>> checked_;
};

} // namespace

TEST(StateCrash, AKillAtAnyMomentLeavesTheLastOrTheNextSaveWhole)
{
    std::printf("[ seed     ] %u, %d runs\n", kSeed, kRuns);
    std::fflush(stdout);
    std::mt19937 random(kSeed);
    // Every run after the first (which measures): the write it aims at (-1 for anywhere) and
    // its slice of the span it may kill in.
    struct Aim {
        int write;
        int slice;
    };
    std::vector<Aim> aims;
    for (int write = 0; write < kAimedWrites; ++write) {
        for (int slice = 0; slice < kKillsPerWrite; ++slice)
            aims.push_back({write, slice});
    }
    for (int slice = 0; slice < kKillsAnywhere; ++slice)
        aims.push_back({-1, slice});
    std::shuffle(aims.begin(), aims.end(), random);
    // A random moment within the slice-th of `slices` equal parts of `span`.
    const auto within = [&random](Micros span, int slice, int slices) {
        const double at = (slice + std::uniform_real_distribution<double>(0.0, 1.0)(random)) / slices;
        return Micros(static_cast<long long>(at * static_cast<double>(span.count())));
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/Pellorin");
    ASSERT_TRUE(QDir().mkpath(folder)); // watched from the start
    const QString statePath = folder + QStringLiteral("/state.json");
    const QString backupPath = folder + QStringLiteral("/state.backup.json");
    FolderWatch watch(folder);
    ASSERT_TRUE(watch.isValid());
    StateFileChecker checker;

    std::optional<std::int64_t> held; // the state the file held after the previous run
    std::set<std::int64_t> begun;     // every state a save was begun for, in any run
    std::int64_t next = 1;
    // How long a temporary file stays open (write, flush, rename), and how long a whole
    // save takes; both measured in the first run.
    Micros writeWindow = 0us;
    Micros saveTime = 0us;
    int aimedKills = 0;
    int killsInAWrite = 0;
    int savesDone = 0;

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", from state " << next);
        watch.clear();
        QProcess child;
        child.start(QStringLiteral(PELLORIN_STATE_SAVE_CHILD), {folder, QString::number(next)});
        ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
        const auto childStory = [&child] {
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(30000);
            }
            return "child output: " + child.readAllStandardOutput().toStdString()
                + "\nchild errors: " + child.readAllStandardError().toStdString();
        };

        std::vector<FolderWatch::Event> events;
        const auto nextEvent = [&]() -> std::optional<FolderWatch::Event> {
            auto event = watch.next(kWait);
            if (event)
                events.push_back(*event);
            return event;
        };

        Micros delay = 0us;
        if (run == 0) {
            // Measures: a few writes from open to rename.
            std::map<QByteArray, FolderWatch::Clock::time_point> opened;
            std::vector<Micros> windows;
            while (windows.size() < 4) {
                const auto event = nextEvent();
                ASSERT_TRUE(event) << "no writes seen\n" << childStory();
                if (!isTemporary(*event))
                    continue;
                if (event->kind == FolderWatch::Event::Kind::opened)
                    opened[event->name] = event->at;
                else if (opened.count(event->name))
                    windows.push_back(std::chrono::duration_cast<Micros>(event->at - opened[event->name]));
            }
            // The median: the child's first writes may be slowed by its start.
            std::nth_element(windows.begin(), windows.begin() + 2, windows.end());
            writeWindow = std::clamp<Micros>(windows[2], 200us, 50ms);
        } else if (const Aim aim = aims[static_cast<std::size_t>(run - 1)]; aim.write >= 0) {
            // Aimed at a write: the backup's or the state file's, in the first or the second save.
            for (int opens = 0; opens <= aim.write;) {
                const auto event = nextEvent();
                ASSERT_TRUE(event) << "no write seen\n" << childStory();
                if (isTemporary(*event) && event->kind == FolderWatch::Event::Kind::opened)
                    ++opens;
            }
            delay = within(writeWindow, aim.slice, kKillsPerWrite);
            ++aimedKills;
        } else {
            // Anywhere, from just after the load to a couple of saves in.
            // (peeked at, not read: every line is read after the kill)
            while (child.peek(6) != "ready\n" && child.waitForReadyRead(30000)) {
            }
            ASSERT_TRUE(child.peek(6) == "ready\n") << childStory();
            delay = within(2 * saveTime, aim.slice, kKillsAnywhere);
        }
        std::this_thread::sleep_for(delay);
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child stopped by itself\n" << childStory();
        while (const auto event = watch.next(0us))
            events.push_back(*event);

        const ChildReport report = readReport(child.readAllStandardOutput());
        begun.insert(report.begun.begin(), report.begun.end());
        savesDone += static_cast<int>(report.saveMicros.size());
        if (run == 0) {
            ASSERT_FALSE(report.saveMicros.empty());
            saveTime = Micros(*std::max_element(report.saveMicros.begin(), report.saveMicros.end()));
        }
        if (killedInAWrite(events))
            ++killsInAWrite;

        // The state file holds the last finished save, or the one under way; nothing else.
        std::set<std::int64_t> allowed;
        if (const auto finished = report.lastDone ? report.lastDone : held)
            allowed.insert(*finished);
        if (report.lastBegun)
            allowed.insert(*report.lastBegun);
        if (!QFileInfo::exists(statePath)) {
            ASSERT_FALSE(held) << "the state file is gone";
            ASSERT_FALSE(report.lastDone) << "a finished save left no state file";
        } else {
            const auto n = checker.stateNumber(statePath);
            ASSERT_TRUE(n);
            ASSERT_TRUE(allowed.count(*n)) << "the state file holds state " << *n << "; last finished "
                                           << report.lastDone.value_or(-1) << ", last begun "
                                           << report.lastBegun.value_or(-1) << ", held before " << held.value_or(-1);
            held = n;

            // The backup, when there is one, is an earlier save, whole.
            if (QFileInfo::exists(backupPath)) {
                const auto m = checker.stateNumber(backupPath);
                ASSERT_TRUE(m);
                EXPECT_TRUE(begun.count(*m)) << "the backup holds state " << *m << ", never saved";
                EXPECT_LE(*m, *n);
            }
        }
        ASSERT_FALSE(QFileInfo::exists(folder + QStringLiteral("/state.corrupt.json")))
            << "the child found the state file unreadable at its start";
        if (report.lastBegun)
            next = *report.lastBegun + 1;
    }

    std::printf("[ summary  ] %d kills (%d aimed at a write), %d in the middle of a write; %d saves finished; "
                "a save took %lld us, a write %lld us\n",
                kRuns, aimedKills, killsInAWrite, savesDone, static_cast<long long>(saveTime.count()),
                static_cast<long long>(writeWindow.count()));
    std::fflush(stdout);
}
