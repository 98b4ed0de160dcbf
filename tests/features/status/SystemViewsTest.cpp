#include "dock/AccentColors.h"
#include "dock/CardPartLayer.h"
#include "dock/ViewEnvironment.h"
#include "features/status/StatusTones.h"
#include "flyout/SystemBar.h"
#include "features/status/SystemFlyout.h"
#include "features/status/SystemFlyoutRows.h"
#include "features/status/SystemMonitor.h"
#include "features/status/SystemWidget.h"
#include "features/status/model/SystemFormat.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/StoreFixtures.h"
#include "support/TextRecorder.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace pellorin;
using Detail = SystemSettings::CardDetail;

namespace {

const QString dash = QStringLiteral("\u2013");

// A monitor whose reading the test sets through its readers and one sample.
struct SystemRig {
    SystemRig()
    {
        SystemMonitor::Readers readers;
        readers.ticks = [this] { return ticks; };
        readers.memory = [this] { return memory; };
        readers.thermal = [this] { return thermal; };
        readers.uptime = [] { return std::optional<double>(); };
        readers.processors = [] { return 4; };
        monitor = std::make_unique<SystemMonitor>(readers);
    }

    std::optional<CPUTicks> ticks;
    std::optional<MemoryReading> memory;
    SystemThermal thermal = SystemThermal::nominal;
    test::StoreHarness harness;
    std::unique_ptr<SystemMonitor> monitor;
};

SystemReading withHistory(const std::vector<double>& values)
{
    SystemReading reading;
    for (double value : values)
        reading.history.append(value);
    reading.cpu = values.empty() ? std::nullopt : std::optional<double>(values.back());
    return reading;
}

} // namespace

TEST(SystemWidget, FractionsLevelsAndSpokenText)
{
    const SystemReading& preview = SystemReading::preview();
    EXPECT_EQ(SystemFormat::percent(*SystemWidget::fraction(Detail::cpu, preview)), QStringLiteral("23%"));
    EXPECT_EQ(SystemFormat::percent(*SystemWidget::fraction(Detail::memory, preview)), QStringLiteral("61%"));
    EXPECT_EQ(SystemFormat::percent(*SystemWidget::fraction(Detail::disk, preview)), QStringLiteral("57%"));

    SystemReading odd;
    odd.memory = MemoryReading{.total = 0};
    odd.disk = DiskReading{.total = 100, .available = 150};
    EXPECT_EQ(SystemWidget::fraction(Detail::memory, odd), 0.0);
    EXPECT_EQ(SystemWidget::fraction(Detail::disk, odd), 0.0);
    EXPECT_EQ(SystemWidget::fraction(Detail::cpu, odd), std::nullopt);

    EXPECT_EQ(SystemWidget::level(0.749), 0);
    EXPECT_EQ(SystemWidget::level(0.75), 1);
    EXPECT_EQ(SystemWidget::level(0.9), 2);
    EXPECT_EQ(SystemWidget::level(std::nullopt), 0);
    EXPECT_DOUBLE_EQ(SystemBar::fillWidth(0.001, 100, 6), 6);
    EXPECT_DOUBLE_EQ(SystemBar::fillWidth(0, 100, 6), 0);
    EXPECT_DOUBLE_EQ(SystemBar::fillWidth(1.4, 100, 6), 100);

    EXPECT_EQ(SystemWidget::accessibilityText({Detail::cpu, Detail::memory}, preview),
              QStringLiteral("System: CPU 23 per cent, Memory 61 per cent used"));
    EXPECT_EQ(SystemWidget::accessibilityText({Detail::cpu, Detail::disk}, SystemReading{}),
              QStringLiteral("System: CPU not read yet, Disk not read yet"));

    const SystemArt::Rows one = SystemArt::Rows::forCount(1);
    const SystemArt::Rows three = SystemArt::Rows::forCount(3);
    EXPECT_TRUE(one.stacked);
    EXPECT_EQ(one.figureSize, 60);
    EXPECT_EQ(SystemArt::Rows::forCount(2).rowGap, 26);
    EXPECT_EQ(three.labelSize, 15);
    EXPECT_FALSE(three.stacked);
}

TEST(SystemWidget, RowsFollowTheSettingsAndShowADashUntilRead)
{
    SystemRig rig;
    SystemWidget card(*rig.harness.store, *rig.monitor, [] {});
    using Rows = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(card.rowTexts(), (Rows{{"CPU", dash}, {"Memory", dash}}));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("System: CPU not read yet, Memory not read yet"));

    rig.memory = MemoryReading{.app = 6, .wired = 2, .compressed = 0, .total = 16};
    rig.monitor->sample(Date::fromSecondsSinceEpoch(0));
    rig.harness.store->toggleSystemDetail(Detail::disk);
    EXPECT_EQ(card.rowTexts(), (Rows{{"CPU", dash}, {"Memory", "50%"}, {"Disk", dash}}));

    ViewEnvironment::setWidgetPreview(&card, true);
    EXPECT_EQ(card.rowTexts(), (Rows{{"CPU", "23%"}, {"Memory", "61%"}, {"Disk", "57%"}}));
}

namespace {

// A System card shown in a window at memory 50 %, its first paint done, the pointer gone, every
// animation at rest and its rows' layer standing over the rows; its paints recorded from then on.
class ShownSystemCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnimationClock::install();
        window.resize(400, 400);
        ViewEnvironment::setDockScale(&window, 1);
        card = new SystemWidget(*rig.harness.store, *rig.monitor, [] {}, &window);
        card->setGeometry(QRect(QPoint(0, 0), card->sizeHint()));
        rig.memory = MemoryReading{.app = 6, .wired = 2, .compressed = 0, .total = 16};
        rig.monitor->sample(Date::fromSecondsSinceEpoch(0));
        paints.emplace(card);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The window's first paint.
        QTRY_VERIFY(!paints->regions().empty());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(card, &leave);
        ASSERT_TRUE(test::animationsAtRest());
        // The layer's first frame places it over the rows (the card paints that one); from the
        // next on it paints them alone.
        layer().frame();
        paints->flush();
        const int alone = layer().framesAlone();
        layer().frame();
        ASSERT_EQ(layer().framesAlone(), alone + 1);
        paints->flush();
        paints->clear();
    }

    CardPartLayer& layer() const { return card->rowsLayer(); }
    // A new memory reading of `app` in `total` (sixteenths unless said), its rows' movement run
    // to its end.
    void sampleMemory(std::uint64_t app, test::Rest* rest = nullptr, std::uint64_t total = 16)
    {
        rig.memory = MemoryReading{.app = app, .wired = 2, .compressed = 0, .total = total};
        rig.monitor->sample(Date::fromSecondsSinceEpoch(++seconds * 2));
        const test::Rest reached = test::animationsAtRestNotingQtsTimer();
        ASSERT_TRUE(reached.reached);
        if (rest)
            *rest = reached;
        paints->flush();
    }

    SystemRig rig;
    QWidget window;
    SystemWidget* card = nullptr;
    std::optional<test::PaintRecorder> paints;
    int seconds = 0;
};

TEST_F(ShownSystemCard, ASampleThatMovesOneRowStepsThatRowInTheRowsLayerAlone)
{
    // The CPU row as the card draws it: its label, in the layer's coordinates.
    QRectF cpuLabel;
    for (const test::PaintedText& text : test::TextRecorder::of(*card))
        if (text.text == QStringLiteral("CPU"))
            cpuLabel = text.box();
    ASSERT_FALSE(cpuLabel.isEmpty());
    const QRect cpuLabelInLayer = cpuLabel.toAlignedRect().translated(card->mapTo(&window, QPoint()) - layer().pos());
    const test::PaintsBesides others(window, &layer());
    test::PaintRecorder frames(&layer());
    const int pictures = layer().picturesMade();

    // Memory from 50 % to 75 %: its figures roll, its bar grows and turns amber, stepped as
    // they move by device pixels, not on Qt's animation timer; the CPU row stands.
    test::Rest rest;
    sampleMemory(10, &rest);
    EXPECT_EQ(card->rowTexts()[1].second, QStringLiteral("75%"));
    EXPECT_FALSE(rest.qtTimerRan) << "the roll ran on Qt's animation timer";
    EXPECT_GT(frames.regions().size(), 1u) << "it moved in steps";
    EXPECT_EQ(others.painted(), std::vector<std::string>{}) << "painted for the rows";
    EXPECT_EQ(layer().picturesMade(), pictures) << "steps make no new picture of what lies below";
    EXPECT_FALSE(frames.painted().intersects(cpuLabelInLayer))
        << "repainted from y " << frames.painted().boundingRect().top() << ", the CPU label ends at y "
        << cpuLabelInLayer.bottom();
}

// A row's figure and its meter move apart: a step of one repaints its own line of the row (the
// figure's, not the title beside it), and a meter drawn as a dot (shorter than it is tall) that
// stays one does not move at all.
TEST_F(ShownSystemCard, ASampleRepaintsOnlyThePartsOfARowThatMove)
{
    // The memory row's text line as the card draws it (its label and figure), in the layer's
    // coordinates; its meter lies a gap below.
    const auto inLayer = [this](const QRectF& box) {
        return box.toAlignedRect().translated(card->mapTo(&window, QPoint()) - layer().pos());
    };
    const auto memoryText = [&] {
        QRectF line;
        for (const test::PaintedText& text : test::TextRecorder::of(*card))
            if (text.text == QStringLiteral("Memory") || text.text == card->rowTexts()[1].second)
                line |= text.box();
        return inLayer(line);
    };
    // The row's title, less its last column of pixels, which its box may share with the room
    // before the figure.
    const auto memoryTitle = [&] {
        for (const test::PaintedText& text : test::TextRecorder::of(*card))
            if (text.text == QStringLiteral("Memory"))
                return inLayer(text.box().adjusted(0, 0, -1, 0));
        return QRect();
    };
    const struct {
        const char* change;
        std::uint64_t fromApp;
        std::uint64_t toApp; // of 1,600, nothing else used
        bool text;
        bool meter;
    } cases[] = {
        {"50 % to 50.25 %: the meter alone", 800, 804, false, true},
        {"1 % to 3 %: a dot stays a dot, the figure rolls", 16, 48, true, false},
        {"1.06 % to 1.25 %: nothing drawn changes", 17, 20, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        rig.memory = MemoryReading{.app = c.fromApp, .wired = 0, .compressed = 0, .total = 1600};
        rig.monitor->sample(Date::fromSecondsSinceEpoch(++seconds * 2));
        ASSERT_TRUE(test::animationsAtRest());
        paints->flush();
        const QRect text = memoryText();
        const QRect title = memoryTitle();
        ASSERT_FALSE(text.isEmpty());
        ASSERT_FALSE(title.isEmpty());
        test::PaintRecorder frames(&layer());
        rig.memory = MemoryReading{.app = c.toApp, .wired = 0, .compressed = 0, .total = 1600};
        rig.monitor->sample(Date::fromSecondsSinceEpoch(++seconds * 2));
        const test::Rest rest = test::animationsAtRestNotingQtsTimer();
        ASSERT_TRUE(rest.reached);
        paints->flush();
        const QRegion painted = frames.painted();
        EXPECT_EQ(painted.intersects(text), c.text) << "the text line";
        EXPECT_FALSE(painted.intersects(title)) << "the title, which stands";
        // Below the text line and the spare pixels about it: the meter.
        const QRect belowText(text.left(), text.bottom() + 4, text.width(), 1000);
        EXPECT_EQ(painted.intersects(belowText), c.meter) << "the meter";
        // A bar's step repaints about the bar's end: the meter's first third (the bar's start,
        // under 3 % of it long or reaching past half of it) stands.
        EXPECT_FALSE(painted.intersects(QRect(belowText.left(), belowText.top(), belowText.width() / 3, 1000)))
            << "the meter's start, repainted from x " << painted.intersected(belowText).boundingRect().left();
    }
}

// A figure whose changing characters are as wide as those they replace rolls in place: its
// steps repaint the box of the character that rolls, not the characters that stand beside it,
// and its roll ends as the window painted whole.
TEST_F(ShownSystemCard, AFigureThatRollsInPlaceRepaintsTheCharacterThatRollsAlone)
{
    const auto inLayer = [this](const QRectF& box) {
        return box.toAlignedRect().translated(card->mapTo(&window, QPoint()) - layer().pos());
    };
    const struct {
        const char* change;
        std::uint64_t toApp; // of 1,600, 2 more wired
        const char* figure;
        int rolls; // the character that rolls
    } cases[] = {
        {"50 % to 51 %: the last figure rolls", 814, "51%", 1},
        {"51 % to 61 %: the first figure rolls", 974, "61%", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        QRectF line;
        QRectF figure;
        for (const test::PaintedText& text : test::TextRecorder::of(*card)) {
            if (text.text == card->rowTexts()[1].second)
                figure = text.box();
            if (text.text == QStringLiteral("Memory") || text.text == card->rowTexts()[1].second)
                line |= text.box();
        }
        ASSERT_FALSE(figure.isEmpty());
        test::PaintRecorder frames(&layer());
        sampleMemory(c.toApp, nullptr, 1600);
        ASSERT_EQ(card->rowTexts()[1].second, QString::fromLatin1(c.figure));
        const QRegion painted = frames.painted().intersected(inLayer(line));
        ASSERT_FALSE(painted.isEmpty());
        // The rolling character's box (the face's figures are all as wide) and the room it
        // leaves for its side bearings (a quarter of the line), with the spare pixels: a step
        // repaints nothing of the figure beyond it.
        const double glyph = figure.width() / 3;
        const double reach = figure.height() / 4 + 4;
        QRegion standing = inLayer(figure);
        standing -= inLayer(QRectF(figure.left() + c.rolls * glyph - reach, figure.top(), glyph + 2 * reach,
                                   figure.height()));
        ASSERT_FALSE(standing.isEmpty());
        EXPECT_FALSE(painted.intersects(standing))
            << "a step repainted the characters that stand: from x " << painted.boundingRect().left() << " to "
            << painted.boundingRect().right() << ", the figure from " << inLayer(figure).left() << " to "
            << inLayer(figure).right();

        const QImage throughFrames = test::shownOnScreen(*card);
        window.repaint();
        EXPECT_EQ(test::differingPixels(throughFrames, test::shownOnScreen(*card)), 0)
            << "the window painted whole differs";
    }
}

TEST_F(ShownSystemCard, ASampleThatChangesNothingPaintsNothing)
{
    const test::PaintsBesides others(window, &layer());
    test::PaintRecorder frames(&layer());
    rig.monitor->sample(Date::fromSecondsSinceEpoch(2));
    paints->flush();
    EXPECT_EQ(others.painted(), std::vector<std::string>{});
    EXPECT_TRUE(frames.regions().empty());
}

TEST_F(ShownSystemCard, TheRowsPaintedThroughFramesAreTheWindowPaintedWholeInEveryLook)
{
    const auto shown = [this] { return test::shownOnScreen(*card); };
    std::uint64_t app = 14;
    for (const DockTheme look : {DockTheme::dark, DockTheme::light, DockTheme::flat, DockTheme::flatWhite,
                                 DockTheme::glass, DockTheme::flatGlass}) {
        SCOPED_TRACE(static_cast<int>(look));
        ViewEnvironment::setDockTheme(&window, look);
        paints->flush();
        // The first frame in a look takes its picture through the card.
        layer().frame();
        paints->flush();
        const QImage before = test::paintedUntilAlike([&] { window.repaint(); }, shown);
        ASSERT_FALSE(before.isNull());

        // Memory between 1 % and 100 %: the row's figures (a text two characters wider or
        // narrower, moving its left end), bar and colour all change.
        app = app == 1598 ? 14 : 1598;
        const int alone = layer().framesAlone();
        sampleMemory(app, nullptr, 1600);
        ASSERT_GT(layer().framesAlone(), alone);
        const QImage throughFrames = shown();
        EXPECT_GT(test::differingPixels(before, throughFrames), 0) << "the frames painted nothing new";
        window.repaint();
        EXPECT_EQ(test::differingPixels(throughFrames, shown()), 0) << "the window painted whole differs";
    }
}

TEST(SystemFlyout, BeforeTheFirstSample)
{
    SystemRig rig;
    SystemFlyout flyout(*rig.harness.store, *rig.monitor);
    EXPECT_EQ(flyout.header()->trailing(), QStringLiteral("Up 0 m"));
    EXPECT_EQ(flyout.hero()->percentText(), dash);
    EXPECT_EQ(flyout.hero()->coreLine(), QStringLiteral("CPU, 4 cores"));
    EXPECT_EQ(flyout.hero()->peakText(), QString());
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(SystemCPUChart::barHeight(SystemReading{}.history, i, 52), std::nullopt);
    EXPECT_EQ(flyout.memory()->usedText(), dash);
    EXPECT_EQ(flyout.memory()->legendTexts(), (QStringList{dash, dash, dash}));
    EXPECT_TRUE(flyout.memory()->segments().empty());
    EXPECT_EQ(flyout.disk()->freeText(), dash);
    EXPECT_EQ(flyout.disk()->bar()->fraction(), 0);
    EXPECT_EQ(flyout.thermal()->value(), QStringLiteral("Normal"));
    EXPECT_EQ(flyout.thermal()->tint(), std::nullopt);

    // Memory read for the first time: one relayout; its figures changing: none.
    QSignalSpy relayout(&flyout, &SystemFlyout::needsRelayout);
    rig.memory = MemoryReading{.app = 6'442'450'944, .wired = 2'147'483'648, .compressed = 1'932'735'283,
                               .total = 17'179'869'184};
    rig.monitor->sample(Date::fromSecondsSinceEpoch(0));
    EXPECT_EQ(relayout.count(), 1);
    EXPECT_EQ(flyout.memory()->usedText(), QStringLiteral("9.8 of 16 GB"));
    EXPECT_EQ(flyout.memory()->legendTexts(), (QStringList{"6 GB", "2 GB", "1.8 GB"}));
    rig.memory->app += 1'000'000;
    rig.monitor->sample(Date::fromSecondsSinceEpoch(2));
    EXPECT_EQ(relayout.count(), 1);
}

TEST(SystemFlyout, ChartFillsFromTheRightAndThePeakIsTheLargestHeld)
{
    const SystemReading one = withHistory({0.0});
    EXPECT_EQ(SystemCPUChart::barHeight(one.history, 58, 52), std::nullopt);
    EXPECT_EQ(SystemCPUChart::barHeight(one.history, 59, 52), 1.0); // a 0 sample still shows

    std::vector<double> values(61, 0.1);
    values[1] = 0.9;  // two minutes ago, still held after the ring wrapped
    values[60] = 1.0; // the newest fills the plot
    const SystemReading full = withHistory(values);
    EXPECT_EQ(SystemCPUChart::barHeight(full.history, 0, 52), 0.9 * 52);
    EXPECT_EQ(SystemCPUChart::barHeight(full.history, 59, 52), 52.0);

    SystemCPUHero hero({});
    hero.setReading(withHistory({0.9, 0.1}), false);
    EXPECT_EQ(hero.peakText(), QStringLiteral("Peak 90%"));
    EXPECT_EQ(hero.percentText(), QStringLiteral("10%"));

    const std::vector<double> widths = SystemStackedBar::widths({{4, Qt::red}, {4, Qt::blue}}, 16, 101);
    EXPECT_EQ(widths, (std::vector<double>{24.25, 24.25}));
}

TEST(SystemFlyout, DiskMeterAndThermalTints)
{
    const DockPalette dark(DockTheme::dark);
    const DockPalette light(DockTheme::light);
    const auto disk = [](std::int64_t total, std::int64_t available) {
        return std::optional<DiskReading>(DiskReading{.total = total, .available = available});
    };
    EXPECT_EQ(SystemDiskRow::fill(disk(100, 25), light), warningAmberColor());
    EXPECT_EQ(SystemDiskRow::fill(disk(100, 10), dark), alertRedColor());
    EXPECT_EQ(SystemDiskRow::fill(disk(100, 26), dark), StatusTones::barFill(dark));
    EXPECT_EQ(SystemDiskRow::usedFraction(disk(100, 150)), 0.0);
    EXPECT_EQ(SystemDiskRow::usedFraction(disk(0, 0)), 0.0);

    EXPECT_EQ(SystemFlyout::thermalTint(SystemThermal::serious, DockTheme::light), QColor(168, 95, 0));
    EXPECT_EQ(SystemFlyout::thermalTint(SystemThermal::serious, DockTheme::glass), warningAmberColor());
    EXPECT_EQ(SystemFlyout::thermalTint(SystemThermal::critical, DockTheme::flatWhite), alertRedColor());
    EXPECT_EQ(SystemFlyout::thermalTint(SystemThermal::fair, DockTheme::dark), std::nullopt);
    EXPECT_EQ(SystemFlyout::thermalText(SystemThermal::critical), QStringLiteral("Very hot, slowed down"));
}

TEST(SystemFlyout, OptionsKeepOneRowAndSizesScale)
{
    SystemRig rig;
    SystemFlyout flyout(*rig.harness.store, *rig.monitor);
    FlyoutChoiceRow& options = *flyout.options();
    emit options.picked(0); // CPU off
    EXPECT_FALSE(rig.harness.store->state().system.showsCPU);
    EXPECT_FALSE(options.isOn(0));
    emit options.picked(1); // the only row left stays on
    EXPECT_TRUE(rig.harness.store->state().system.showsMemory);
    EXPECT_TRUE(options.isOn(1));

    ViewEnvironment::setFlyoutSize(&flyout, FlyoutSize::compact);
    EXPECT_DOUBLE_EQ(flyout.card()->bodyWidth(), 323);
    ViewEnvironment::setFlyoutSize(&flyout, FlyoutSize::wide);
    EXPECT_DOUBLE_EQ(flyout.card()->bodyWidth(), 437);
}

} // namespace
