/*
 * Registers gallery entries that draw the system card and the system flyout from fixed data. Each
 * sample has a store and a SystemMonitor of its own: the card is drawn as a widget preview over a
 * monitor without readers, while the flyout's monitor gets replaying readers and is sampled in the
 * constructor. The view is built last, once settings, samples and environment are in place, and it
 * is deleted before the monitor it was given.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/status/SystemFlyout.h"
#include "features/status/SystemMonitor.h"
#include "features/status/SystemWidget.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

const Date kSystemNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// Readers that replay a fixed machine: the preview's memory and disk, a warm processor
// whose share climbs, and 60 samples of history once sampled.
SystemMonitor::Readers fixedReaders(SystemThermal thermal, DiskReading disk)
{
    SystemMonitor::Readers readers;
    // The count sits behind a shared pointer so that copies of the lambda advance the same count,
    // and so that a const call can change it.
    auto step = std::make_shared<std::uint64_t>(0);
    readers.ticks = [step] {
        ++*step;
        // The remainder makes the steps uneven but can fall by at most 36, less than the 40
        // gained, so the counter keeps rising. Steps 1, 2 and 3 give 41, 84 and 129; from step 6
        // to 7 it goes from 276 to 292.
        const std::uint64_t busy = 40 * *step + (*step * *step) % 37;
        return std::optional<CPUTicks>(CPUTicks{.user = busy, .system = 10 * *step, .idle = 100 * *step, .nice = 0});
    };
    readers.memory = [] { return SystemReading::preview().memory; };
    readers.thermal = [thermal] { return thermal; };
    readers.uptime = [] { return std::optional<double>(273'600); };
    readers.disk = [disk] { return std::optional<DiskReading>(disk); };
    readers.processors = [] { return 8; };
    readers.clock = [] { return kSystemNow; };
    return readers;
}

class SystemSample : public gallery::StoreSample {
public:
    explicit SystemSample(SystemSettings settings)
        : StoreSample(gallery::sampleStore(kSystemNow))
    {
        // The whole state is copied, changed and put back, so the sample store's other values stay
        // as they were.
        AppState state = store().state();
        state.system = settings;
        store().setState(state);
    }
};

class SystemCardSample : public SystemSample {
public:
    SystemCardSample(SystemSettings settings, double scale)
        : SystemSample(settings)
        , monitor_(SystemMonitor::Readers{})
    {
        ViewEnvironment::setDockScale(this, scale);
        ViewEnvironment::setWidgetPreview(this, true);
        card_ = new SystemWidget(store(), monitor_, [] {}, this);
        // Leaves 12 pixels free on every side: a size hint of 100 by 60 makes a sample of 124 by
        // 84.
        card_->setGeometry(QRect(QPoint(12, 12), card_->sizeHint()));
        setFixedSize(card_->sizeHint() + QSize(24, 24));
    }
    // The card reads the monitor to its end (the widgets it made beside it go with it).
    ~SystemCardSample() override { delete card_; }

private:
    SystemMonitor monitor_;
    SystemWidget* card_ = nullptr;
};

class SystemFlyoutSample : public SystemSample {
public:
    SystemFlyoutSample(int samples, SystemThermal thermal, DiskReading disk)
        : SystemSample({})
        , monitor_(fixedReaders(thermal, disk))
    {
        if (samples > 0) {
            monitor_.start();
            // Counts from 1 up to samples, so 70 samples lie 2 to 140 seconds after the fixed
            // clock.
            for (int i = 1; i < samples + 1; ++i)
                monitor_.sample(kSystemNow.addingSeconds(2.0 * i));
        }
        ViewEnvironment::setWidgetPreview(this, true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SystemFlyout(store(), monitor_, this));
    }
    // The flyout goes first, while its monitor is still alive. stop() runs for 0 samples too,
    // where the constructor never called start().
    ~SystemFlyoutSample() override
    {
        gallery::deleteChildWidgets(this);
        monitor_.stop();
    }

private:
    SystemMonitor monitor_;
};

SystemSettings rows(bool cpu, bool memory, bool disk)
{
    return {.showsCPU = cpu, .showsMemory = memory, .showsDisk = disk};
}

} // namespace

// The empty size leaves the card at the size it fixed itself, and the closing false makes main
// draw it at the regular flyout size only.
PELLORIN_GALLERY_ENTRY(systemCardOne, {"system-card-1-row", "card",
                                       [] { return std::make_unique<SystemCardSample>(rows(false, false, true), 0.8); }, {},
                                       false});
PELLORIN_GALLERY_ENTRY(systemCardTwo, {"system-card-2-rows", "card",
                                       [] { return std::make_unique<SystemCardSample>(rows(true, true, false), 0.8); }, {},
                                       false});
PELLORIN_GALLERY_ENTRY(systemCardThree, {"system-card-3-rows", "card",
                                         [] { return std::make_unique<SystemCardSample>(rows(true, true, true), 0.8); }, {},
                                         false});
PELLORIN_GALLERY_ENTRY(systemFlyoutEmpty,
                       {"system-flyout-before-sampling", "flyout", [] {
                            return std::make_unique<SystemFlyoutSample>(0, SystemThermal::nominal, DiskReading{});
                        }});
PELLORIN_GALLERY_ENTRY(systemFlyoutFull,
                       {"system-flyout-sampled", "flyout", [] {
                            return std::make_unique<SystemFlyoutSample>(
                                70, SystemThermal::serious,
                                DiskReading{.total = 494'000'000'000, .available = 80'000'000'000});
                        }});
