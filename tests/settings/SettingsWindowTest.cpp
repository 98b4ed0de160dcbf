/*
 * Exercises the settings window, its pages and their small controls as live widgets over an app
 * store. Most window tests go through a controller that the fixture builds afresh: they show it,
 * select a page and take that page's widget from the view, while some page tests build the page
 * directly on the same store. The store is the shared state, so a click is checked by reading the
 * store, and a store setter by reading the widgets. A page has to be selected before its body is
 * fetched, and transitions are finished at once except in the test that looks at them.
 */
#include "dock/AnimationClock.h"
#include "dock/DockDropState.h"
#include "settings/DataLocationSection.h"
#include "settings/DockPage.h"
#include "settings/LoginItem.h"
#include "settings/PageFrost.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsPalette.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowController.h"
#include "settings/StartupSection.h"
#include "settings/WidgetsPage.h"
#include "store/AppStore.h"
#include "store/FileStatePersistence.h"
#include "store/InMemoryStatePersistence.h"
#include "support/TestFonts.h"
#include "support/TextRecorder.h"
#include "updates/AppIconView.h"
#include "updates/Updater.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace pellorin;

namespace {

std::unique_ptr<AppStore> memoryStore()
{
    return std::make_unique<AppStore>(std::make_unique<InMemoryStatePersistence>());
}

TEST(SettingsPaletteTest, LooksChooseDarkOrLight)
{
    // Four of the six looks share the dark palette, flat and glass among them; light and flatWhite
    // are the two that take the light one.
    EXPECT_EQ(SettingsPalette::forTheme(DockTheme::dark), SettingsPalette::dark());
    EXPECT_EQ(SettingsPalette::forTheme(DockTheme::flat), SettingsPalette::dark());
    EXPECT_EQ(SettingsPalette::forTheme(DockTheme::glass), SettingsPalette::dark());
    EXPECT_EQ(SettingsPalette::forTheme(DockTheme::flatGlass), SettingsPalette::dark());
    EXPECT_EQ(SettingsPalette::forTheme(DockTheme::light), SettingsPalette::light());
    EXPECT_EQ(SettingsPalette::forTheme(DockTheme::flatWhite), SettingsPalette::light());
    EXPECT_EQ(SettingsPalette::dark().sidebar, QColor(27, 27, 30));
    EXPECT_EQ(SettingsPalette::light().page, QColor(251, 251, 253));
    EXPECT_TRUE(SettingsPalette::dark().isDark);
    EXPECT_FALSE(SettingsPalette::light().isDark);
}

TEST(SettingsPageTest, RawValuesRoundTrip)
{
    for (SettingsPage page : allSettingsPages)
        EXPECT_EQ(settingsPageFromRaw(rawValue(page)), page);
    // "Dock" is the title the page shows, not its raw value. An unknown string gives an empty
    // optional instead of falling back to some page.
    EXPECT_FALSE(settingsPageFromRaw(QStringLiteral("Dock")).has_value());
}

// Member order matters here, as members are built from the top and destroyed from the bottom. The
// folder comes first because the login item's path is made from it, and the controller comes last
// so that it goes before the store and the services it was handed by reference and by pointer.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnimationClock::install();
        // Set before the controller exists, so the tests need not wait for animations. The flag is
        // static and outlives the fixture, hence the reset in TearDown; without it, later tests in
        // the same process would inherit it.
        AnimationClock::setFinishing(true);
        store = memoryStore();
        SettingsWindowController::Services services;
        services.loginItem = &loginItem;
        services.updater = &updater;
        services.dropState = &drop;
        controller = std::make_unique<SettingsWindowController>(*store, services);
    }
    void TearDown() override { AnimationClock::setFinishing(false); }

    QTemporaryDir folder;
    // The autostart entry is placed inside the temporary folder, which keeps the test away from
    // the user's own autostart directory.
    LoginItem loginItem{folder.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop")),
                        QStringLiteral("/opt/pellorin/pellorin")};
    Updater updater;
    DockDropState drop;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsWindowTest, BuiltOnceCentredOnlyWhenHiddenAndKeepsItsPage)
{
    // Nothing is built in the constructor: the panel is null until the first show, so code that
    // asks for it earlier has to allow for that.
    EXPECT_EQ(controller->panel(), nullptr);
    controller->show();
    QWidget* panel = controller->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Pellorin Settings"));
    EXPECT_EQ(panel->minimumSize(), QSize(660, 460));
    EXPECT_EQ(controller->view()->page(), SettingsPage::widgets);
    EXPECT_EQ(controller->view()->pageTitle()->text(), QStringLiteral("Widgets"));
    EXPECT_EQ(controller->view()->pageSubtitle()->text(), QStringLiteral("Which cards are on the dock, and in what order."));

    // Moved while shown: showing again leaves it where it is.
    panel->move(panel->pos() + QPoint(40, 30));
    // Taken after the move, this serves both halves of the test: a second show while visible must
    // keep this position, and a show after hiding must give it up.
    const QPoint moved = panel->pos();
    controller->show();
    EXPECT_EQ(controller->panel(), panel);
    EXPECT_EQ(panel->pos(), moved);

    controller->view()->selectPage(SettingsPage::data);
    // Escape hides the panel but does not destroy it. The same pointer comes back on the next
    // show, and with it the page chosen before.
    QTest::keyClick(controller->view(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    controller->show();
    EXPECT_EQ(controller->panel(), panel);
    // The panel is centred again because it was hidden. The earlier shift by (40, 30) is what
    // makes this check mean something, since an unmoved panel would come back to the same place.
    EXPECT_NE(panel->pos(), moved);
    EXPECT_EQ(controller->view()->page(), SettingsPage::data);
}

TEST_F(SettingsWindowTest, PageChangesFrostOrCrossFade)
{
    // Undoes the fixture's setting, because a transition finished at once would leave no PageFrost
    // to find.
    AnimationClock::setFinishing(false);
    controller->show();
    SettingsView* view = controller->view();
    QWidget* widgets = view->pageBody();
    // The page shown already: nothing happens.
    view->selectPage(SettingsPage::widgets);
    EXPECT_EQ(view->pageBody(), widgets);
    EXPECT_EQ(view->findChild<PageFrost*>(), nullptr);

    // The body and the header each change on their own.
    const auto body = [view] { return view->findChild<PageFrost*>(QStringLiteral("pageTransition")); };
    // Looked up anew on each call, since every page change makes its own transition object and a
    // stored pointer would dangle once that object is gone.
    const auto header = [view] { return view->findChild<PageFrost*>(QStringLiteral("headerTransition")); };
    view->selectPage(SettingsPage::dock);
    ASSERT_NE(body(), nullptr);
    EXPECT_EQ(body()->duration(), PageFrost::insertionMs);
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->duration(), PageFrost::headerMs);
    EXPECT_EQ(view->pageTitle()->text(), QStringLiteral("Dock"));
    // Polls until both transitions have removed themselves. This has to happen before the next
    // page change, or the lookups below could find the old objects with their old durations.
    QTRY_COMPARE(view->findChild<PageFrost*>(), nullptr);

    // With reduced motion the header and the body share one duration, fadeMs, in place of headerMs
    // and insertionMs.
    controller->setReduceMotion(true);
    view->selectPage(SettingsPage::updates);
    ASSERT_NE(body(), nullptr);
    EXPECT_EQ(body()->duration(), PageFrost::fadeMs);
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->duration(), PageFrost::fadeMs);
    QTRY_COMPARE(view->findChild<PageFrost*>(), nullptr);
}

// A leave clears the hover only if it names the page now hovered. Here Dock enters, Updates
// enters, then Dock leaves: the last event is ignored and Updates stays lit. Clearing on any leave
// would make the highlight vanish as the pointer moves from one row to the next.
TEST_F(SettingsWindowTest, SidebarLeaveClearsOnlyItsOwnHover)
{
    controller->show();
    SettingsView* view = controller->view();
    view->hoverRow(true, SettingsPage::dock);
    // Updates' enter arrives before Dock's leave.
    view->hoverRow(true, SettingsPage::updates);
    view->hoverRow(false, SettingsPage::dock);
    EXPECT_EQ(view->hoveredPage(), SettingsPage::updates);
    view->hoverRow(false, SettingsPage::updates);
    EXPECT_FALSE(view->hoveredPage().has_value());
}

TEST_F(SettingsWindowTest, ThemeChangeRecoloursTheWindow)
{
    controller->show();
    EXPECT_EQ(controller->panel()->palette().color(QPalette::Window), SettingsPalette::dark().page);
    // No events are processed between this change and the check, so the window must have its new
    // palette by the time setTheme returns.
    store->setTheme(ThemeChoice::flatWhite);
    EXPECT_EQ(controller->panel()->palette().color(QPalette::Window), SettingsPalette::light().page);
}

// The Data page's path of the state file takes the row's free width beside its label, up to
// its 320 points: one line when it fits there, else broken after a "/" on at most three
// lines; every line inside the label, in each face Linux gives the program, in the dark and
// the light palette and at the window's first and least size.
TEST_F(SettingsWindowTest, TheDataPathTakesTheRowsFreeWidth)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    struct Case {
        QString path;
        int lines; // at most
    };
    const Case cases[] = {
        {QDir::homePath() + QStringLiteral("/.local/share/Pellorin/state.json"), 1},
        {QStringLiteral("/srv/backups/users/alice/.local/share/Pellorin/profiles/work-laptop-2026/state.json"), 3},
        {QStringLiteral("/srv/backups/users/alice/documents/.local/share/Pellorin/profiles/work-laptop-2026/"
                        "spring/state.json"),
         3},
    };
    for (const Case& c : cases) {
        for (const ThemeChoice theme : {ThemeChoice::dark, ThemeChoice::flatWhite}) {
            for (const QSize size : {QSize(720, 520), QSize(660, 460)}) {
                // The path is given to the persistence when it is constructed, so each round needs
                // a store and a controller of its own; the fixture's controller is not shown in
                // this test. The services still point at the fixture's objects, which outlive the
                // loop.
                AppStore fileStore(std::make_unique<FileStatePersistence>(c.path));
                fileStore.setTheme(theme);
                SettingsWindowController::Services services;
                services.loginItem = &loginItem;
                services.updater = &updater;
                services.dropState = &drop;
                SettingsWindowController window(fileStore, services);
                window.show();
                window.view()->selectPage(SettingsPage::data);
                window.panel()->resize(size);
                auto* section = window.panel()->findChild<DataLocationSection*>();
                ASSERT_NE(section, nullptr);
                QLabel* label = section->location();
                ASSERT_NE(label, nullptr);
                // Guards the measurements below: if the font system substituted another family,
                // the widths and line breaks would belong to the wrong face and prove nothing.
                ASSERT_EQ(QFontInfo(label->font()).family(), QString::fromLatin1(test::systemFace().fixedFamily));
                // Resizing and page changes leave layout work posted for later. Activating the
                // layout, waiting for a real width and then delivering the posted events makes the
                // geometry final before it is measured.
                window.panel()->layout()->activate();
                QTRY_VERIFY(label->isVisible() && label->width() > 0);
                QCoreApplication::sendPostedEvents();

                // The row's free width: what its label leaves.
                QWidget* row = label->parentWidget();
                QWidget* rowLabel = row->layout()->itemAt(0)->widget();
                // With a content width of 400, margins of 12 on each side, spacing of 8 and a
                // label needing 90, this gives 400 - 24 - 8 - 90 = 278. The label's minimum hint
                // is used, not its present width, as the path may take whatever the label can
                // spare.
                const int free = row->contentsRect().width() - row->layout()->contentsMargins().left()
                    - row->layout()->contentsMargins().right() - row->layout()->spacing()
                    - rowLabel->minimumSizeHint().width();
                const std::string where = c.path.toStdString() + " at " + std::to_string(size.width());
                EXPECT_GE(label->geometry().left(), rowLabel->geometry().right()) << where;
                EXPECT_LE(label->geometry().right(), row->contentsRect().right()) << where;
                EXPECT_LE(label->width(), 320) << where;

                QStringList lines;
                // Goes by what is painted, not by what the label reports, so a line that is cut
                // off or lies outside the label is noticed. The half point on each side allows for
                // fractional text metrics.
                for (const test::PaintedText& painted : test::TextRecorder::of(*label)) {
                    lines << painted.text;
                    const QRectF box = painted.box();
                    EXPECT_GE(box.left(), -0.5) << where << ": " << painted.text.toStdString();
                    EXPECT_LE(box.right(), label->width() + 0.5) << where << ": " << painted.text.toStdString();
                    EXPECT_GE(box.top(), -0.5) << where << ": " << painted.text.toStdString();
                    EXPECT_LE(box.bottom(), label->height() + 0.5) << where << ": " << painted.text.toStdString();
                }
                // The painted lines put end to end must give back the whole text, so a path
                // shortened with an ellipsis or missing a line fails even if it fits.
                EXPECT_EQ(lines.join(QString()), label->text()) << where << ": " << lines.join(QLatin1Char('|')).toStdString();
                EXPECT_LE(lines.size(), c.lines) << where << ": " << lines.join(QLatin1Char('|')).toStdString();
                // Wrapped, it has taken all the room it may.
                if (lines.size() > 1) {
                    // With 278 free, a wrapped path must be at least 277 wide; with 500 free the
                    // cap applies and it must reach 319. The 1 absorbs rounding. Without this
                    // check, a narrow label that wraps too early would pass.
                    EXPECT_GE(label->width(), std::min(320, free) - 1) << where;
                }
            }
        }
    }
}

TEST_F(SettingsWindowTest, ChoiceMenusOpenInTheSettingsPalette)
{
    controller->show();
    SettingsView* view = controller->view();
    view->selectPage(SettingsPage::dock);
    auto* page = qobject_cast<DockPage*>(view->pageBody());
    ASSERT_NE(page, nullptr);
    for (QComboBox* menu : {page->theme(), page->typeface()}) {
        // The list of choices is a window of its own.
        QWidget* popup = menu->view()->window();
        // Qt does not hand a widget's palette down to a child that is a window unless asked to, so
        // the popup's colours need checking apart from those of the page.
        ASSERT_TRUE(popup->isWindow());
        EXPECT_EQ(popup->palette().color(QPalette::Base), SettingsPalette::dark().buttonFill);
        EXPECT_EQ(menu->view()->palette().color(QPalette::Text), SettingsPalette::dark().title);
    }
    store->setTheme(ThemeChoice::light);
    // The menus are closed and were not rebuilt, so this shows that a theme change also reaches
    // lists that already exist.
    for (QComboBox* menu : {page->theme(), page->typeface()})
        EXPECT_EQ(menu->view()->palette().color(QPalette::Text), SettingsPalette::light().title);
    store->setTheme(ThemeChoice::dark);
    page->theme()->showPopup();
    QWidget* popup = page->theme()->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // Drawn dark: the middle of the list, away from the chosen row's highlight.
    const QImage picture = popup->grab().toImage();
    // Halfway across and four pixels above the bottom edge: in a picture of 200 by 120 that is
    // (100, 116). The first theme is the chosen one, so its highlight lies higher up. Lightness
    // runs from 0 to 255, and below 100 counts as dark.
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() - 4);
    EXPECT_LT(middle.lightness(), 100) << middle.name().toStdString();
    page->theme()->hidePopup();
}

TEST_F(SettingsWindowTest, AClickOnEmptySpaceEndsEditing)
{
    controller->show();
    SettingsView* view = controller->view();
    view->selectPage(SettingsPage::dock);
    auto* page = qobject_cast<DockPage*>(view->pageBody());
    ASSERT_NE(page, nullptr);
    // QApplication reports a focus widget only for the active window, so without this wait the
    // setFocus below might not show.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller->panel()));
    page->theme()->setFocus();
    // Makes sure the menu really had the focus; otherwise the last check would pass without the
    // click having done anything.
    ASSERT_EQ(QApplication::focusWidget(), page->theme());
    // Between the sections, where no control is.
    QWidget* section = page->waysBackIn();
    // The point is 4 pixels in from the section's left edge and 8 above its top, so the gap over
    // the section has to stay taller than 8 pixels for the click to miss every control.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(section->x() + 4, section->y() - 8));
    EXPECT_NE(QApplication::focusWidget(), page->theme());
}

// Entering or leaving the button or the pop-over does not change visibility at once but sets a
// pending change with a delay. The opposite movement cancels it, and settleNow carries it out
// without waiting, so the test needs no real time.
TEST(SettingInfoTest, PopoverTimingFollowsTheHover)
{
    SettingInfo info(QStringLiteral("About it."));
    // Passing over quickly: the pending open is cancelled.
    info.setOverButton(true);
    EXPECT_EQ(info.pendingDelay(), SettingInfo::openDelayMs);
    info.setOverButton(false);
    EXPECT_FALSE(info.pendingDelay().has_value());
    EXPECT_FALSE(info.isShown());

    // Resting opens after the delay.
    info.setOverButton(true);
    info.settleNow();
    EXPECT_TRUE(info.isShown());
    ASSERT_NE(info.popover(), nullptr);
    EXPECT_EQ(info.popover()->text(), QStringLiteral("About it."));

    // Into the pop-over before the close runs: it stays.
    info.setOverButton(false);
    EXPECT_EQ(info.pendingDelay(), SettingInfo::closeDelayMs);
    info.setOverPopover(true);
    // Leaving the button had started the close. Entering the pop-over drops it, which lets a
    // reader cross from one to the other.
    EXPECT_FALSE(info.pendingDelay().has_value());
    EXPECT_TRUE(info.isShown());
    info.setOverPopover(false);
    info.settleNow();
    EXPECT_FALSE(info.isShown());

    // A click flips at once and leaves the pending change alone.
    info.setOverButton(true);
    info.setShown(true);
    EXPECT_TRUE(info.isShown());
    // The open started by the hover is still pending after the click. When it runs it finds the
    // pop-over already open and changes nothing.
    EXPECT_EQ(info.pendingDelay(), SettingInfo::openDelayMs);
    info.settleNow();
    EXPECT_TRUE(info.isShown());
    info.setShown(false);
    EXPECT_FALSE(info.isShown());
}

// Adds nothing to the fixture; it gives the Dock page's tests a suite name of their own with the
// same set-up.
class DockPageTest : public SettingsWindowTest {};

TEST_F(DockPageTest, FreshValues)
{
    DockPage page(*store, loginItem);
    // The reading is twice the stored scale as a percentage: the default 0.375 shows as 75%.
    EXPECT_EQ(page.currentSize()->text(), QStringLiteral("75%"));
    EXPECT_FALSE(page.resetSize()->isEnabled());
    EXPECT_EQ(page.edge()->currentIndex(), 0);
    EXPECT_FALSE(page.autoHide()->isChecked());
    EXPECT_FALSE(page.floats()->isChecked());
    EXPECT_TRUE(page.altDrag()->isChecked());
    EXPECT_FALSE(page.backToCentre()->isEnabled());
    EXPECT_TRUE(page.settingsHandle()->isChecked());
    EXPECT_TRUE(page.trayIcon()->isChecked());
    EXPECT_FALSE(page.taskbarIcon()->isChecked());
    EXPECT_EQ(page.theme()->currentText(), QStringLiteral("Dark"));
    EXPECT_EQ(page.flyoutWidth()->currentIndex(), 1);
    EXPECT_EQ(page.typeface()->currentText(), QStringLiteral("IBM Plex Mono"));
}

TEST_F(DockPageTest, SliderEndsAndReadings)
{
    DockPage page(*store, loginItem);
    // The slider's two ends map to scales 0.35 and 0.8, read as 70% and 160%.
    page.sizeSlider()->setValue(0);
    EXPECT_DOUBLE_EQ(store->state().appearance.dockScale, 0.35);
    EXPECT_EQ(page.currentSize()->text(), QStringLiteral("70%"));
    page.sizeSlider()->setValue(DockPage::sliderSteps);
    EXPECT_DOUBLE_EQ(store->state().appearance.dockScale, 0.8);
    EXPECT_EQ(page.currentSize()->text(), QStringLiteral("160%"));
    page.resetSize()->click();
    EXPECT_DOUBLE_EQ(store->state().appearance.dockScale, 0.375);
    EXPECT_FALSE(page.resetSize()->isEnabled());

    // 0.3725 gives 74.5, which is shown as 75%, the same text as the default. Reset is enabled all
    // the same, because it goes by the stored scale and not by the rounded reading.
    store->setDockScale(0.3725);
    EXPECT_EQ(page.currentSize()->text(), QStringLiteral("75%"));
    EXPECT_TRUE(page.resetSize()->isEnabled());
}

// Of the handle, the tray icon and the taskbar icon, at least one must stay on. When one is left,
// its own box is disabled while the others stay enabled, so that another can be turned on.
TEST_F(DockPageTest, LastWayBackInStaysOn)
{
    DockPage page(*store, loginItem);
    page.settingsHandle()->click();
    EXPECT_FALSE(store->state().appearance.showsSettingsHandle);
    // Only the tray icon is on now.
    EXPECT_FALSE(page.trayIcon()->isEnabled());
    EXPECT_TRUE(page.settingsHandle()->isEnabled());
    EXPECT_TRUE(page.taskbarIcon()->isEnabled());
    EXPECT_EQ(page.waysBackIn()->footer()->text(),
              QStringLiteral("This is the only way left to open Settings, so it stays on."));
    // Two ways are on again, tray and taskbar, so neither is the last one and the tray box is
    // freed.
    page.taskbarIcon()->click();
    EXPECT_TRUE(page.trayIcon()->isEnabled());
    EXPECT_EQ(page.waysBackIn()->footer()->text(),
              QStringLiteral("Any of these can be put away, but not the last one: between them they are the ways back in."));
}

TEST_F(DockPageTest, FloatsAndEdgeGoThroughTheStore)
{
    DockPage page(*store, loginItem);
    page.floats()->click();
    EXPECT_TRUE(store->state().appearance.floatsAboveWindows);
    page.edge()->segment(1)->click();
    EXPECT_EQ(store->state().appearance.dockEdge, DockEdge::right);
    EXPECT_EQ(page.edge()->currentIndex(), 1);
    store->setDockEdge(DockEdge::top);
    // The control offers no segment for the top edge, so it selects none and reports -1 instead of
    // showing a wrong edge.
    EXPECT_EQ(page.edge()->currentIndex(), -1);
}

// The wheel scrolls the page: passing over the size slider or a menu on the way changes no
// setting.
TEST_F(DockPageTest, TheWheelScrollsThePageNeverASetting)
{
    controller->show();
    SettingsView* view = controller->view();
    view->selectPage(SettingsPage::dock);
    auto* page = qobject_cast<DockPage*>(view->pageBody());
    ASSERT_NE(page, nullptr);
    // Short enough that the page scrolls.
    controller->panel()->resize(controller->panel()->minimumSize());
    auto* scroll = view->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // A copy, not a reference, so that the comparison at the end is against the values from before
    // the wheel events.
    const AppearanceSettings before = store->state().appearance;
    const struct {
        const char* what;
        QWidget* control;
    } controls[] = {{"size", page->sizeSlider()}, {"theme", page->theme()}, {"typeface", page->typeface()}};
    for (const auto& c : controls) {
        // Down comes first: the page starts at its top, where scrolling up would move nothing and
        // fail the check. The upward turn then has room to go back.
        for (const int notches : {-3, 3}) {
            const int scrolled = scroll->verticalScrollBar()->value();
            const QPoint middle = c.control->rect().center();
            // Qt counts 120 for one notch of the wheel and takes negative values as scrolling
            // down, so -3 notches become -360. The event is sent to the control itself, and the
            // scroll bar moves only if the control lets it pass on to the page.
            QWheelEvent wheel(middle, c.control->mapToGlobal(middle), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(c.control, &wheel);
            EXPECT_NE(scroll->verticalScrollBar()->value(), scrolled) << c.what << " " << notches;
        }
    }
    const AppearanceSettings after = store->state().appearance;
    EXPECT_EQ(after.dockScale, before.dockScale);
    EXPECT_EQ(after.theme, before.theme);
    EXPECT_EQ(after.dockFont, before.dockFont);
}

TEST_F(SettingsWindowTest, SidebarShowsTheApplicationsIcon)
{
    controller->show();
    EXPECT_NE(controller->view()->findChild<AppIconView*>(), nullptr);
}

// A note under a setting reads as secondary text in either look, a warning in orange.
TEST_F(DockPageTest, FootnotesTakeTheSecondaryColour)
{
    controller->show();
    SettingsView* view = controller->view();
    view->selectPage(SettingsPage::dock);
    auto* page = qobject_cast<DockPage*>(view->pageBody());
    ASSERT_NE(page, nullptr);
    QLabel* unknown = page->startup()->unknownText();
    QLabel* failure = page->startup()->failure();
    const auto shown = [](QLabel* label) {
        // Rendered before the palette is read, so that a colour the label takes on only when it is
        // prepared for drawing is counted too.
        label->grab();
        return label->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(shown(unknown), SettingsPalette::dark().subtitle);
    // The warning colour is fixed and must be the same in both looks, unlike the note's, which
    // follows the palette.
    EXPECT_EQ(shown(failure), QColor(255, 149, 0));
    store->setTheme(ThemeChoice::light);
    EXPECT_EQ(shown(unknown), SettingsPalette::light().subtitle);
    EXPECT_EQ(shown(failure), QColor(255, 149, 0));
}

TEST_F(SettingsWindowTest, ResetOrderAndKeepWhatICopy)
{
    CardFactory none;
    WidgetsPage page(*store, none, drop);
    EXPECT_TRUE(page.keepWhatICopy()->isChecked());
    EXPECT_FALSE(page.resetOrder()->isEnabled());
    store->moveCard(store->state().appearance.visibleCards().front(), 2);
    EXPECT_TRUE(page.resetOrder()->isEnabled());
    // A copy of the hidden cards from before the reset, which must restore the order and leave
    // this set untouched.
    const auto visible = store->state().appearance.hiddenCards;
    page.resetOrder()->click();
    EXPECT_EQ(store->state().appearance.cardOrder, defaultCardOrder());
    EXPECT_EQ(store->state().appearance.hiddenCards, visible);
    EXPECT_FALSE(page.resetOrder()->isEnabled());
    // The switch starts out checked, so one click turns it off and the store must stop
    // remembering.
    page.keepWhatICopy()->click();
    EXPECT_FALSE(store->state().clipboard.remembers);
}

} // namespace
