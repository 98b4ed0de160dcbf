/*
 * Checks the sections of the Settings window against the objects behind them: a store, an updater,
 * a login entry on disk and the dock's drop state. The tests change the model and read the
 * widgets, or click a widget and read the model or a callback. Files are written only in temporary
 * folders. The gallery tests share a fixture whose factory makes plain widgets in place of real
 * cards, so sizes and counts are known beforehand.
 */
#include "dock/AnimationClock.h"
#include "dock/DockDropState.h"
#include "settings/DataLocationSection.h"
#include "settings/LoginItem.h"
#include "settings/SettingsButton.h"
#include "settings/StartupSection.h"
#include "settings/UpdatesSection.h"
#include "settings/WidgetGallery.h"
#include "store/AppStore.h"
#include "store/FileStatePersistence.h"
#include "store/InMemoryStatePersistence.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

TEST(DataLocationTest, PathsAndSizes)
{
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/home/al/.local/share/Pellorin/state.json"), QStringLiteral("/home/al")),
              QStringLiteral("~/.local/share/Pellorin/state.json"));
    // "/home/alice" begins with the same letters as "/home/al" but is another folder, so the home
    // must match up to a path separator before it is shortened.
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/home/alice/state.json"), QStringLiteral("/home/al")),
              QStringLiteral("/home/alice/state.json"));
    EXPECT_EQ(abbreviatedPath(QStringLiteral("/srv/state.json"), QStringLiteral("/home/al")),
              QStringLiteral("/srv/state.json"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("state.json"));
    EXPECT_EQ(stateFileSizeText(path), QStringLiteral("Not written yet"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing has created the file with no bytes in it, and an empty file reads the
    // same as a missing one.
    file.close();
    EXPECT_EQ(stateFileSizeText(path), QStringLiteral("Not written yet"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1500, 'x'));
    file.close();
    // 1500 bytes in decimal units with one decimal place, about 1.5 kB. The expected text is built
    // with the default locale, so the test does not depend on its decimal sign.
    EXPECT_EQ(stateFileSizeText(path), QLocale().formattedDataSize(1500, 1, QLocale::DataSizeSIFormat));
}

TEST(DataLocationTest, InMemoryStoreSaysSo)
{
    AppStore store(std::make_unique<InMemoryStatePersistence>());
    DataLocationSection section(store, {});
    ASSERT_NE(section.inMemory(), nullptr);
    EXPECT_EQ(section.inMemory()->text(), QStringLiteral("This copy is holding its state in memory."));
    // The section builds one label or the other according to the store's persistence, so callers
    // must expect null from the one that does not apply.
    EXPECT_EQ(section.location(), nullptr);
}

TEST(DataLocationTest, FileStoreShowsItsPlaceAndRevealsIt)
{
    // Under the real home folder, so that the label has something to shorten. The test writes
    // nothing there, and the size line relies on no such file existing.
    const QString path = QDir::homePath() + QStringLiteral("/.local/share/Pellorin/state-test.json");
    AppStore store(std::make_unique<FileStatePersistence>(path));
    QString revealed;
    DataLocationSection section(store, [&](const QString& shown) { revealed = shown; });
    ASSERT_NE(section.location(), nullptr);
    EXPECT_EQ(section.location()->text(), QStringLiteral("~/.local/share/Pellorin/state-test.json"));
    EXPECT_EQ(section.size()->text(), QStringLiteral("Not written yet"));
    section.showInFolder()->click();
    // The callback gets the full path, not the shortened text of the label, which could not be
    // opened as it stands.
    EXPECT_EQ(revealed, path);
}

TEST(UpdatesSectionTest, SentencesAndLastCheckLine)
{
    using Kind = Updater::Outcome::Kind;
    Updater updater;
    UpdatesSection section(updater, {});
    // The row around the label is what gets hidden. isHidden tells this even though the section
    // itself is never shown, where isVisible would be false in any case.
    EXPECT_TRUE(section.status()->parentWidget()->isHidden());
    EXPECT_TRUE(section.lastChecked()->parentWidget()->isHidden());
    updater.setLastCheck(Date::fromSecondsSinceEpoch(1.7e9));
    EXPECT_FALSE(section.lastChecked()->parentWidget()->isHidden());
    EXPECT_TRUE(section.lastChecked()->text().startsWith(QStringLiteral("Last checked ")));
    EXPECT_TRUE(section.lastChecked()->text().endsWith(QLatin1Char('.')));
    // While a check runs, its status takes the place of the last-check line, and the button is
    // disabled until an outcome arrives.
    updater.setOutcome({Kind::checking, {}, {}});
    EXPECT_FALSE(section.checkNow()->isEnabled());
    EXPECT_FALSE(section.status()->parentWidget()->isHidden());
    EXPECT_TRUE(section.lastChecked()->parentWidget()->isHidden());
    updater.setOutcome({Kind::unreachable, {}, {}});
    EXPECT_TRUE(section.checkNow()->isEnabled());
    EXPECT_EQ(section.status()->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    // A failure's own sentence, never read as markup.
    updater.setOutcome({Kind::failed, QStringLiteral("<b>Bad</b> feed."), {}});
    EXPECT_EQ(section.status()->text(), QStringLiteral("<b>Bad</b> feed."));
    EXPECT_EQ(section.status()->textFormat(), Qt::PlainText);
    updater.setOutcome({Kind::upToDate, {}, {}});
    // The warning colour set for the unreachable outcome must be taken off again by a good one.
    EXPECT_NE(section.status()->palette().color(QPalette::WindowText), QColor(255, 149, 0));
    // "What's New" posts the request.
    int requests = 0;
    // A second section on the same updater, this one with a callback to count.
    UpdatesSection asking(updater, [&] { ++requests; });
    asking.whatsNew()->click();
    EXPECT_EQ(requests, 1);
}

TEST(StartupSectionTest, OpenAtLoginWritesAndRemovesTheEntry)
{
    QTemporaryDir folder;
    // The "autostart" folder does not exist yet, so switching on has to create it as well as the
    // file.
    const QString path = folder.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop"));
    LoginItem item(path, QStringLiteral("/usr/bin/pellorin"));
    StartupSection section(item);
    EXPECT_FALSE(section.toggle()->isChecked());
    EXPECT_TRUE(section.unknownRow()->isHidden());
    section.toggle()->click();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(item.standing(), LoginItem::Standing::enabled);
    EXPECT_TRUE(section.toggle()->isChecked());
    section.toggle()->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(section.toggle()->isChecked());

    // An entry that cannot be read: unknown, with the way to the folder.
    QDir().mkpath(path);
    // The folder was made without the item knowing, so it must look again before its standing can
    // change.
    item.refresh();
    EXPECT_EQ(item.standing(), LoginItem::Standing::unknown);
    EXPECT_FALSE(section.unknownRow()->isHidden());
    EXPECT_FALSE(section.toggle()->isChecked());
    // Writing over a folder fails with the file's own error, shown until the next switch.
    section.toggle()->click();
    // Must stop the test here if there is no failure, because the text is dereferenced below.
    ASSERT_TRUE(item.failure().has_value());
    EXPECT_FALSE(section.failure()->parentWidget()->isHidden());
    EXPECT_EQ(section.failure()->text(), *item.failure());
}

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AnimationClock::install();
        // A static setting that would carry over into later tests, which is why TearDown turns it
        // off again.
        AnimationClock::setFinishing(true);
    }
    void TearDown() override { AnimationClock::setFinishing(false); }

    AppStore store{std::make_unique<InMemoryStatePersistence>()};
    DockDropState drop;
    int made = 0;
    // Every card is a bare 70 by 50 widget, the size the portrait test counts on. The lambda
    // reaches the fixture through its pointer, so it must not be used after the fixture is gone.
    CardFactory factory = [this](AppStore&, DockCard, QWidget* parent) {
        ++made;
        auto* card = new QWidget(parent);
        card->resize(70, 50);
        return card;
    };
};

// The loops over the gallery's lists walk copies, because each setCard changes the very list being
// read.
TEST_F(GalleryTest, RowsFollowTheStoreAndTheLastCardStays)
{
    WidgetGallery gallery(store, factory, drop);
    const auto visible = store.state().appearance.visibleCards();
    EXPECT_EQ(gallery.onDock(), visible);
    // Each card is in one list or the other, so the two sizes add up to the full set of 17
    // whatever the default choice is.
    EXPECT_EQ(gallery.onDock().size() + gallery.available().size(), 17u);

    // Add an available card: it goes on the dock at its place in the order.
    const DockCard added = gallery.available().front();
    gallery.tile(added)->button()->click();
    EXPECT_FALSE(store.state().appearance.hiddenCards.count(added));
    EXPECT_NE(std::find(gallery.onDock().begin(), gallery.onDock().end(), added), gallery.onDock().end());

    // Every card on: "Available" is empty and says so.
    for (DockCard card : std::vector<DockCard>(gallery.available()))
        store.setCard(card, true);
    EXPECT_TRUE(gallery.available().empty());
    gallery.resize(500, gallery.heightForWidth(500));
    // isVisible is true only once the parent is on screen, so the gallery has to be shown before
    // the empty text is checked.
    gallery.show();
    EXPECT_TRUE(gallery.emptyText()->isVisible());
    EXPECT_EQ(gallery.emptyText()->height(), 132);

    // Down to one card: its minus is gray and cannot be pressed.
    for (DockCard card : std::vector<DockCard>(gallery.onDock()))
        store.setCard(card, false);
    // The loop asked for every card to be taken off, the last one too. One remains because that
    // last request is not carried out.
    ASSERT_EQ(gallery.onDock().size(), 1u);
    WidgetTileButton* minus = gallery.tile(gallery.onDock().front())->button();
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_EQ(minus->fill(), QColor(142, 142, 147));
    EXPECT_FALSE(minus->showsPointingHand());
    store.setCard(gallery.available().front(), true);
    // The added card may come before the old one in the dock's order, so either the old button or
    // the first one may answer.
    EXPECT_TRUE(minus->isEnabled() || gallery.tile(gallery.onDock().front())->button()->isEnabled());
}

TEST_F(GalleryTest, DragPayloadNamesTheCard)
{
    // No real drag takes the data over here, so the test deletes it and then ends the drag by
    // hand.
    QMimeData* data = drop.beginDrag(DockCard::weather);
    EXPECT_EQ(data->text(), QStringLiteral("pellorin-card:weather"));
    EXPECT_EQ(drop.draggingCard(), DockCard::weather);
    delete data;
    drop.endGalleryDrag();
}

TEST_F(GalleryTest, PortraitsRenewOnAScaleChangeOnly)
{
    WidgetGallery gallery(store, factory, drop);
    gallery.show();
    EXPECT_EQ(gallery.renderPasses(), 1);
    EXPECT_EQ(gallery.portraits().size(), 17u);
    // Kept to tell later whether the portraits came from a new snapshot or from this one.
    const AppStore* first = gallery.frozen();
    const QImage portrait = gallery.portraits().at(DockCard::notes);
    EXPECT_NEAR(portrait.devicePixelRatio(), gallery.renderScale(), 1e-9);
    // The card's 70 by 50 with one unit more on each side, in device pixels: a render scale of 2
    // would give 144 by 104.
    EXPECT_EQ(portrait.size(), (QSizeF(72, 52) * gallery.renderScale()).toSize());

    // A note or the theme changing leaves the portraits alone.
    store.setTheme(ThemeChoice::light);
    store.addNote(QStringLiteral("Milk"), {});
    EXPECT_FALSE(gallery.renderPending());
    EXPECT_EQ(gallery.renderPasses(), 1);

    // A run of scale changes: one pass from a fresh snapshot after the last.
    store.setDockScale(0.5);
    store.setDockScale(0.6);
    store.setDockScale(0.7);
    // The three changes come without a return to the event loop, so the pass is still waiting. It
    // runs while the next line waits, and the count goes from 1 to 2, not to 4.
    EXPECT_TRUE(gallery.renderPending());
    QTRY_COMPARE(gallery.renderPasses(), 2);
    EXPECT_NE(gallery.frozen(), first);
    // The snapshot holds the last of the three scales, so it was taken when the pass ran and not
    // at the first change.
    EXPECT_DOUBLE_EQ(gallery.frozen()->state().appearance.dockScale, 0.7);
}

} // namespace
