// The clipboard history at its bounds: recording a copy of the largest kept length, building
// the flyout over 25 such clips, and the resident memory such a history takes. Offscreen.

#include "features/clipboard/ClipboardFlyout.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "platform/Pasteboard.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

const Date kClipNow = Date::fromSecondsSinceEpoch(1772373600);

double clipboardResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

class BenchPasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return count; }
    QStringList types() override { return {QStringLiteral("text/plain")}; }
    std::optional<QString> string() override { return text; }
    void writeString(const QString& value) override
    {
        text = value;
        ++count;
    }

    qint64 count = 0;
    QString text;
};

// A text of the largest kept length: prose lines of 80 characters.
QString boundText(int seed)
{
    QString text;
    text.reserve(ClipboardWatcher::maxTextLength);
    const QString line = QStringLiteral("The quick brown fox %1 jumps over the lazy dog, again and again and ag\n");
    while (text.size() + 90 < ClipboardWatcher::maxTextLength)
        text += line.arg(seed, 6);
    return text.leftJustified(ClipboardWatcher::maxTextLength, QLatin1Char('x'), true);
}

// One poll that finds a new copy at the bound: types, text, the interface test, the clip's
// derived texts and the list.
void BM_RecordClipAtBound(benchmark::State& run)
{
    BenchPasteboard pasteboard;
    ClipboardWatcher watcher(pasteboard, [] { return kClipNow; }, {});
    watcher.setWatching(true);
    int seed = 0;
    std::vector<QString> texts;
    for (int i = 0; i < 30; ++i)
        texts.push_back(boundText(i));
    for (auto _ : run) {
        pasteboard.writeString(texts[seed++ % texts.size()]);
        watcher.tick();
    }
}
BENCHMARK(BM_RecordClipAtBound)->Unit(benchmark::kMillisecond);

// The flyout over 25 clips at the bound, made, laid out and painted once; and what the history
// itself adds to the resident memory.
void BM_BuildClipboardFlyout(benchmark::State& run)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>(), [] { return kClipNow; });
    BenchPasteboard pasteboard;
    ClipboardWatcher watcher(pasteboard, [] { return kClipNow; }, {});
    watcher.setWatching(true);
    const double before = clipboardResidentMiB();
    for (int i = 0; i < ClipboardWatcher::limit; ++i) {
        pasteboard.writeString(boundText(i));
        watcher.tick();
    }
    pasteboard.text.clear();
    run.counters["history_MiB"] = clipboardResidentMiB() - before;
    for (auto _ : run) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new ClipboardFlyout(store, watcher, {}, &window));
        window.show();
        window.adjustSize();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_BuildClipboardFlyout)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
