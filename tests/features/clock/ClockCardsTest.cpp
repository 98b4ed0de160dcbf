#include "ClockFixtures.h"

#include "dock/AnimationClock.h"
#include "dock/CardEffect.h"
#include "dock/CardPartLayer.h"
#include "dock/DockCardView.h"
#include "dock/ViewEnvironment.h"
#include "features/clock/AnalogClockFace.h"
#include "features/clock/AnalogClockWidget.h"
#include "features/clock/ClockFigures.h"
#include "features/clock/ClockHero.h"
#include "features/clock/ClockWidget.h"
#include "features/clock/KeptZoneOffset.h"
#include "features/clock/WorldClockWidget.h"
#include "flyout/ClockFormat.h"
#include "platform/LocalTime.h"
#include "platform/SystemEvents.h"
#include "support/AnimationRest.h"
#include "support/CardAtRest.h"
#include "support/ImageDifference.h"
#include "support/PaintRecorder.h"
#include "support/TextRecorder.h"

#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace pellorin;
using namespace pellorin::test;

namespace {

double turn(double degrees)
{
    return std::fmod(degrees, 360.0);
}

} // namespace

TEST(ClockWidget, ShowsTheTimeTheMeridiemAndTheDateAsChosen)
{
    ClockWorld world;
    int taps = 0;
    ClockWidget card(world.app(), [&] { ++taps; }, &world.window);
    EXPECT_EQ(card.figures().time(), QStringLiteral("9:05"));
    EXPECT_EQ(card.figures().meridiem(), QStringLiteral("PM"));
    EXPECT_EQ(card.dateText(), QStringLiteral("Sat, Jan 10"));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("The time is 9:05 PM"));

    world.edit([](AppState& s) { s.clock = {HourStyle::twentyFour, true, false}; });
    EXPECT_EQ(card.figures().time(), QStringLiteral("21:05:07"));
    EXPECT_TRUE(card.figures().meridiem().isEmpty());
    EXPECT_TRUE(card.dateText().isEmpty());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("The time is 21:05:07"));

    // The store's tick moves the figures.
    world.tick();
    EXPECT_EQ(card.figures().time(), QStringLiteral("21:05:08"));

    card.setGeometry(QRect(QPoint(0, 0), card.sizeHint()));
    world.window.show();
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.rect().center());
    QTest::mouseClick(&card, Qt::RightButton, {}, card.rect().center());
    EXPECT_EQ(taps, 2);
}

TEST(ClockWidget, TheLabelsOfTheTwoCardsFollowTheirOwnRules)
{
    ClockWorld world;
    const Date evening = ClockWorld::local(2026, 1, 10, 21, 5, 30);
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(ClockWidget::accessibilityText(evening, HourStyle::system, false, berlin),
              QStringLiteral("The time is 9:05 PM"));
    EXPECT_EQ(AnalogClockWidget::accessibilityText(evening, berlin), QStringLiteral("The time is 9:05"));
    EXPECT_EQ(ClockWidget::accessibilityText(ClockWorld::local(2026, 1, 10, 9, 5, 7), HourStyle::twentyFour, true,
                                             berlin),
              QStringLiteral("The time is 09:05:07"));
    {
        ScopedEnvironment british({{"LC_ALL", QByteArray("en_GB.UTF-8")}});
        EXPECT_EQ(AnalogClockWidget::accessibilityText(evening, berlin), QStringLiteral("The time is 21:05"));
        EXPECT_EQ(ClockWidget::accessibilityText(evening, HourStyle::twelve, true, berlin),
                  QStringLiteral("The time is 9:05:30 PM"));
    }
}

TEST(ClockFormat, KoreanPrefersTheTwelveHourClock)
{
    // "a h시": a day period, so the 12-hour clock; the texts stay ASCII.
    EXPECT_TRUE(uses12Hour(HourStyle::system, QStringLiteral("ko_KR")));
    EXPECT_TRUE(uses12Hour(HourStyle::twelve, QStringLiteral("ko_KR")));
    EXPECT_FALSE(uses12Hour(HourStyle::twentyFour, QStringLiteral("ko_KR")));
}

TEST(AnalogClockFace, HandAnglesFollowTheWallClockAndOnlyGrow)
{
    const QTimeZone utc("UTC");
    const auto at = [&](int hour, int minute, int second) {
        return AnalogClockFace::handAngles(
            Date::fromQDateTime(QDateTime(QDate(2026, 1, 10), QTime(hour, minute, second), utc)), utc);
    };
    const struct {
        int hour, minute, second;
        double hourAngle, minuteAngle, secondAngle;
    } cases[] = {
        {3, 0, 0, 90, 0, 0},
        {3, 30, 0, 105, 180, 0},
        {0, 0, 0, 0, 0, 0},
        {12, 0, 0, 0, 0, 0},
        {21, 5, 30, 272.75, 33, 180},
    };
    for (const auto& c : cases) {
        const AnalogClockFace::HandAngles angles = at(c.hour, c.minute, c.second);
        EXPECT_NEAR(turn(angles.hour), c.hourAngle, 1e-6) << c.hour << ":" << c.minute;
        EXPECT_NEAR(turn(angles.minute), c.minuteAngle, 1e-6) << c.hour << ":" << c.minute;
        EXPECT_NEAR(turn(angles.second), c.secondAngle, 1e-6) << c.hour << ":" << c.minute;
    }
    // From the 59th second to the next minute the second hand turns 6° forward.
    EXPECT_DOUBLE_EQ(at(10, 1, 0).second - at(10, 0, 59).second, 6);
    // The same instant in another zone turns the hands by the zone's offset.
    const Date instant = Date::fromQDateTime(QDateTime(QDate(2026, 1, 10), QTime(3, 0), utc));
    EXPECT_NEAR(turn(AnalogClockFace::handAngles(instant, QTimeZone("Asia/Kolkata")).hour), 255, 1e-6);
}

TEST(AnalogClockFace, TheSecondHandSpringsForwardToEachNewSecond)
{
    const QTimeZone utc("UTC");
    const Date before = Date::fromQDateTime(QDateTime(QDate(2026, 1, 10), QTime(10, 0, 59), utc));
    AnalogClockFace face;
    face.resize(100, 100);
    face.setTime(before, utc, true);
    const double start = face.drawnSecondAngle();
    face.setTime(before.addingSeconds(1), utc, true);
    EXPECT_DOUBLE_EQ(face.angles().second, start + 6);
    // It moves on its spring, forward, and settles on the new angle.
    QTRY_VERIFY(face.drawnSecondAngle() > start);
    QTRY_COMPARE(face.drawnSecondAngle(), start + 6);
    // The clock set back, or the hand switched off and on again, stands at once.
    face.setTime(before, utc, true);
    EXPECT_DOUBLE_EQ(face.drawnSecondAngle(), start);
}

// A zone's offset is worked out once and kept until the zone's next transition; again from
// that transition on, when the clock jumps back or past it, and for another zone.
TEST(KeptZoneOffset, HoldsUntilTheZonesNextTransition)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    const QTimeZone utc("UTC");
    const auto at = [&](int year, int month, int day, int hour, int minute, int second) {
        return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), utc));
    };
    // Berlin's summer time begins at 1:00 UTC on 29 March 2026 and ends at 1:00 UTC on 25 October.
    const struct {
        const char* step;
        Date date;
        const QTimeZone& zone;
        int offset;
        bool worksItOut;
    } steps[] = {
        {"first", at(2026, 3, 29, 0, 59, 58), berlin, 3600, true},
        {"a second later", at(2026, 3, 29, 0, 59, 59), berlin, 3600, false},
        {"at the transition", at(2026, 3, 29, 1, 0, 0), berlin, 7200, true},
        {"a second after it", at(2026, 3, 29, 1, 0, 1), berlin, 7200, false},
        {"set back before it", at(2026, 3, 29, 0, 59, 59), berlin, 3600, true},
        {"a jump past it", at(2026, 7, 1, 12, 0, 0), berlin, 7200, true},
        {"a jump within the summer", at(2026, 8, 1, 12, 0, 0), berlin, 7200, false},
        {"a jump past the autumn's", at(2026, 10, 25, 1, 0, 0), berlin, 3600, true},
        {"another zone", at(2026, 10, 25, 1, 0, 0), newYork, -4 * 3600, true},
        {"a zone without transitions", at(2026, 10, 25, 1, 0, 0), utc, 0, true},
        {"years later there", at(2040, 1, 1, 0, 0, 0), utc, 0, false},
    };
    KeptZoneOffset offset;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const std::uint64_t workings = offset.workings();
        EXPECT_EQ(offset.at(step.date, step.zone), step.offset);
        EXPECT_EQ(offset.workings() > workings, step.worksItOut);
    }
}

// The night summer time begins, the analog card's hands go from 1:59:59 to 3:00:00 on the
// store's ticks, as the wall clock does; the offset is worked out again once, at the change.
TEST(AnalogClockWidget, TheHandsFollowTheWallClockAcrossATransition)
{
    ClockWorld world;
    world.setLocal(2026, 3, 29, 1, 59, 55);
    AnalogClockWidget card(world.app(), [] {}, &world.window);
    const QTimeZone berlin("Europe/Berlin");
    const std::uint64_t workings = card.face()->zoneOffset().workings();
    for (int tick = 1; tick <= 10; ++tick) {
        world.tick();
        const QTime wall = world.store.clock.now.toQDateTime().toTimeZone(berlin).time();
        const AnalogClockFace::HandAngles& angles = card.face()->angles();
        EXPECT_NEAR(turn(angles.hour), wall.hour() % 12 * 30 + wall.minute() * 0.5 + wall.second() / 120.0, 1e-6)
            << wall.toString().toStdString();
        EXPECT_NEAR(turn(angles.minute), wall.minute() * 6 + wall.second() * 0.1, 1e-6) << wall.toString().toStdString();
        if (tick == 5) {
            EXPECT_NEAR(turn(angles.hour), 90, 1e-6) << "3:00:00 follows 1:59:59";
        }
    }
    EXPECT_EQ(card.face()->zoneOffset().workings() - workings, 1u);
}

TEST(AnalogClockWidget, ShowsTheFaceAndTheDateLineAsChosen)
{
    ClockWorld world;
    AnalogClockWidget card(world.app(), [] {}, &world.window);
    card.setGeometry(QRect(QPoint(0, 0), card.sizeHint()));
    EXPECT_EQ(card.dateText(), QStringLiteral("Sat, Jan 10"));
    EXPECT_DOUBLE_EQ(card.faceSide(), 118);
    EXPECT_TRUE(card.face()->showsSeconds());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("The time is 9:05"));

    world.edit([](AppState& s) { s.analogClock = {false, false}; });
    EXPECT_TRUE(card.dateText().isEmpty());
    EXPECT_DOUBLE_EQ(card.faceSide(), 142);
    EXPECT_FALSE(card.face()->showsSeconds());
    // Alone the face is centred in the square card.
    const QRect face = card.face()->geometry();
    EXPECT_NEAR(face.center().y(), card.rect().center().y(), 1);
}

TEST(AnalogClockWidget, ASecondRepaintsTheSecondHandInItsLayerAndTheFaceOnceTheHandsMoveAPixel)
{
    ClockWorld world;
    auto* card = new AnalogClockWidget(world.app(), [] {}, &world.window);
    card->setGeometry(QRect(QPoint(0, 0), card->sizeHint()));
    AnalogClockFace* face = card->face();
    ASSERT_FALSE(card->dateText().isEmpty());

    // What the card paints under its face (as the face's frames repaint it) holds no date line.
    const QRegion underFace(face->geometry());
    for (const PaintedText& text : TextRecorder::of(*card, underFace))
        EXPECT_NE(text.text, card->dateText()) << "the date line is drawn for a frame of the face";
    bool dated = false;
    for (const PaintedText& text : TextRecorder::of(*card))
        dated = dated || text.text == card->dateText();
    EXPECT_TRUE(dated);

    test::PaintRecorder paints(face);
    world.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&world.window));
    // The window's first paint.
    QTRY_VERIFY(!paints.regions().empty());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    ASSERT_TRUE(test::animationsAtRest());
    paints.flush();
    paints.clear();

    // A new second: the second hand springs 6° forward, a few pixels of travel at its tip. Its
    // layer repaints it as the tip moves a pixel, not on every frame, and only around the hand;
    // the face is not repainted (the hour and minute hands have moved less than a pixel). The
    // first second sets the layer up over the face.
    world.tick();
    QTRY_COMPARE(face->drawnSecondAngle(), face->angles().second);
    paints.flush();
    paints.clear();
    CardPartLayer& layer = card->secondHandLayer();
    test::PaintRecorder frames(&layer);
    const int alone = layer.framesAlone();
    const double before = face->drawnSecondAngle();
    world.tick();
    QTRY_COMPARE(face->drawnSecondAngle(), before + 6);
    ASSERT_TRUE(test::animationsAtRest());
    paints.flush();
    EXPECT_TRUE(paints.regions().empty());
    EXPECT_GT(layer.framesAlone(), alone);
    EXPECT_LT(layer.framesAlone(), alone + 15);
    for (std::size_t i = 0; i < frames.regions().size(); ++i)
        EXPECT_LT(frames.regions()[i].boundingRect().width() * frames.regions()[i].boundingRect().height(),
                  face->width() * face->height() / 2)
            << "frame " << i << " repaints " << frames.regions()[i].boundingRect().width() << " x "
            << frames.regions()[i].boundingRect().height();

    // Without the second hand, a second repaints nothing.
    world.edit([](AppState& s) { s.analogClock.showsSecondHand = false; });
    paints.flush();
    paints.clear();
    world.tick();
    paints.flush();
    EXPECT_TRUE(paints.regions().empty());

    // Once the minute hand's tip has moved a pixel (a 118-point face: 46 points long, a pixel
    // in about 12 s), the face is repainted whole.
    world.tick(15);
    paints.flush();
    ASSERT_EQ(paints.regions().size(), 1u);
    EXPECT_EQ(paints.regions().front().boundingRect(), face->rect());
}

TEST(ClockHero, WeeksFollowIsoNumbering)
{
    const QTimeZone utc("UTC");
    const auto week = [&](int year, int month, int day, int hour) {
        return ClockHero::weekNumber(Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), utc)),
                                     QTimeZone("Europe/Berlin"));
    };
    EXPECT_EQ(week(2021, 1, 1, 12), 53);
    EXPECT_EQ(week(2021, 1, 4, 12), 1);
    // 23:30 UTC on Sunday 3 January is already Monday in Berlin.
    EXPECT_EQ(week(2021, 1, 3, 23), 1);
    EXPECT_EQ(ClockHero::dateText(Date::fromQDateTime(QDateTime(QDate(2021, 1, 4), QTime(12, 0), utc)),
                                  QStringLiteral("en_GB"), utc),
              QStringLiteral("Monday, 4 January 2021  ·  Week 1"));
}

TEST(WorldClockWidget, ShowsTheFirstTwoCitiesOrTheInvitation)
{
    ClockWorld world;
    world.edit([](AppState& s) { s.worldClock.zones = {}; });
    WorldClockWidget card(world.app(), [] {}, &world.window);
    EXPECT_TRUE(card.cities().empty());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("World Clock. Add a city to see the time there."));

    // 21:05 in Berlin is 05:05 the next morning in Tokyo.
    world.edit([](AppState& s) { s.worldClock.zones = {"Asia/Tokyo"}; });
    ASSERT_EQ(card.cities().size(), 1u);
    EXPECT_EQ(card.cities()[0].name, QStringLiteral("Tokyo"));
    EXPECT_EQ(card.cities()[0].time, QStringLiteral("5:05"));
    EXPECT_EQ(card.cities()[0].meridiem, QStringLiteral("AM"));
    EXPECT_EQ(card.cities()[0].relative, QStringLiteral("+8h · Tomorrow"));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Tokyo, 5:05 AM, +8h · Tomorrow"));

    // Two rows of the first two; the world clock follows the digital clock's hour style.
    world.edit([](AppState& s) {
        s.worldClock.zones = {"America/New_York", "Europe/Paris", "Asia/Kathmandu"};
        s.clock.hourStyle = HourStyle::twentyFour;
    });
    ASSERT_EQ(card.cities().size(), 2u);
    EXPECT_EQ(card.cities()[0].time, QStringLiteral("15:05"));
    EXPECT_TRUE(card.cities()[0].meridiem.isEmpty());
    EXPECT_EQ(card.cities()[0].relative, QString(QChar(0x2212)) + QStringLiteral("6h"));
    EXPECT_EQ(card.cities()[1].relative, QStringLiteral("Same time"));
    EXPECT_EQ(card.accessibleName(), QStringLiteral("New York, 15:05, ") + QChar(0x2212) +
                                         QStringLiteral("6h. Paris, 21:05, Same time"));
}

TEST(WorldClockWidget, TheGalleryShowsTheDefaultCitiesForAnEmptyList)
{
    ClockWorld world;
    world.edit([](AppState& s) { s.worldClock.zones = {}; });
    EXPECT_TRUE(WorldClockWidget::cardZones({}, false).empty());
    EXPECT_EQ(WorldClockWidget::cardZones({}, true).size(), 2u);
    EXPECT_EQ(WorldClockWidget::cardZones({"Nowhere/City", "Asia/Tokyo", "UTC", "Europe/Paris"}, false).size(), 2u);

    ViewEnvironment::setWidgetPreview(&world.window, true);
    WorldClockWidget card(world.app(), [] {}, &world.window);
    EXPECT_EQ(card.cities().size(), 2u);
    EXPECT_TRUE(world.state().worldClock.zones.empty());
}

TEST(WorldClockWidget, OnlyTheTickThatTurnsTheMinuteRepaintsTheCard)
{
    ClockWorld world;
    world.edit([](AppState& s) { s.worldClock.zones = {"Asia/Tokyo", "Europe/Paris"}; });
    auto* card = new WorldClockWidget(world.app(), [] {}, &world.window);
    test::PaintRecorder paints(card);
    ASSERT_TRUE(test::showCardAtRest(world.window, *card, paints));
    paints.flush();
    paints.clear();

    // 21:05:07 to 21:05:59: no city's figures change.
    for (int second = 8; second < 60; ++second)
        world.tick();
    paints.flush();
    EXPECT_TRUE(paints.regions().empty());

    world.tick();
    EXPECT_EQ(card->cities()[1].time, QStringLiteral("9:06"));
    QTRY_VERIFY(!paints.regions().empty());
}

TEST(AnalogClockFace, HandsStayAtLeastAPointWideOnATinyFace)
{
    // A second hand on a face of radius 5: 0.022·R would be a tenth of a point.
    const QRectF hand = AnalogClockFace::handPath(QPointF(0, 0), 5, 0.86, 0.2, 0.022, 0).boundingRect();
    EXPECT_NEAR(hand.width(), 1, 1e-9);
    EXPECT_NEAR(hand.top(), -0.86 * 5, 1e-9);
    EXPECT_NEAR(hand.bottom(), 0.2 * 5, 1e-9);
    // Turned to 3 o'clock it lies along the x axis.
    const QRectF turned = AnalogClockFace::handPath(QPointF(0, 0), 100, 0.52, 0, 0.075, 90 + 360).boundingRect();
    EXPECT_NEAR(turned.right(), 52, 1e-6);
    EXPECT_NEAR(turned.height(), 7.5, 1e-6);
}

TEST(ClockCards, AChangeOfTheSystemsZoneOrOfTheLocaleReachesEveryClockCardAtOnce)
{
    ClockWorld world;
    world.edit([](AppState& s) { s.worldClock.zones = {"Asia/Tokyo"}; });
    SystemEvents events(SystemEvents::Sources{std::nullopt, {}, QString()});
    LocalTime::shared().follow(events);
    ClockWidget digital(world.app(), [] {}, &world.window);
    AnalogClockWidget analog(world.app(), [] {}, &world.window);
    WorldClockWidget cities(world.app(), [] {}, &world.window);
    ASSERT_EQ(digital.figures().time(), QStringLiteral("9:05"));
    ASSERT_EQ(cities.cities().at(0).relative, QStringLiteral("+8h · Tomorrow"));

    // 21:05 on Saturday in Berlin is 5:05 on Sunday morning in Tokyo: the system says its zone
    // changed, and the cards show it without waiting for the store's next second.
    {
        const ScopedEnvironment tokyo({{"TZ", QByteArray("Asia/Tokyo")}});
        emit events.timeZoneChanged();
        EXPECT_EQ(digital.figures().time(), QStringLiteral("5:05"));
        EXPECT_EQ(digital.figures().meridiem(), QStringLiteral("AM"));
        EXPECT_EQ(digital.dateText(), QStringLiteral("Sun, Jan 11"));
        EXPECT_EQ(digital.accessibleName(), QStringLiteral("The time is 5:05 AM"));
        EXPECT_EQ(analog.dateText(), QStringLiteral("Sun, Jan 11"));
        EXPECT_EQ(analog.accessibleName(), QStringLiteral("The time is 5:05"));
        EXPECT_NEAR(turn(analog.face()->angles().hour), 5 * 30 + 5 * 0.5 + 7 / 120.0, 1e-6);
        EXPECT_EQ(cities.cities().at(0).relative, QStringLiteral("Same time"));
        // The next minute comes in the new zone too.
        for (int second = 7; second < 60; ++second)
            world.tick();
        EXPECT_EQ(digital.figures().time(), QStringLiteral("5:06"));
        EXPECT_EQ(cities.cities().at(0).time, QStringLiteral("5:06"));
    }
    emit events.timeZoneChanged();
    EXPECT_EQ(digital.figures().time(), QStringLiteral("9:06"));

    // A new locale, which Qt announces to every widget, gives the date lines its words.
    const ScopedEnvironment german({{"LC_ALL", QByteArray("de_DE.UTF-8")}});
    QEvent localeChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&digital, &localeChange);
    EXPECT_EQ(digital.dateText(), QStringLiteral("Sa., 10. Jan."));
    EXPECT_EQ(analog.dateText(), QStringLiteral("Sa., 10. Jan."));
}

TEST(ClockWidget, WithoutSecondsOnlyTheTickThatTurnsTheMinuteRepaintsTheCard)
{
    ClockWorld world;
    auto* card = new ClockWidget(world.app(), [] {}, &world.window);
    test::PaintRecorder paints(card);
    ASSERT_TRUE(test::showCardAtRest(world.window, *card, paints));
    ASSERT_FALSE(card->cardEffect()->isEnabled());
    paints.flush();
    paints.clear();

    // 21:05:07 to 21:05:59: the figures stand, nothing is repainted.
    for (int second = 8; second < 60; ++second)
        world.tick();
    paints.flush();
    EXPECT_TRUE(paints.regions().empty());
    EXPECT_EQ(card->figures().time(), QStringLiteral("9:05"));

    world.tick();
    EXPECT_EQ(card->figures().time(), QStringLiteral("9:06"));
    QTRY_VERIFY(!paints.regions().empty());

    // With seconds shown every tick moves a figure.
    world.edit([](AppState& s) { s.clock.showsSeconds = true; });
    ASSERT_TRUE(test::animationsAtRest());
    paints.flush();
    paints.clear();
    world.tick();
    QTRY_VERIFY(!paints.regions().empty());
}

// A minute's roll of a clock card's figures steps on the frame clock, a device pixel of the
// digits' travel at a time, as frames of the figures' layer: each step repaints the figures
// alone, not the lines about them nor the rest of the card; its last step leaves the card as
// the card painted whole, in every look.
TEST(ClockCards, AMinutesRollStepsTheFiguresAloneAndEndsAsTheCardPaintedWhole)
{
    const struct {
        const char* card;
        std::function<DockCardView*(ClockWorld&)> make;
        // The lines that stand while the figures roll.
        std::function<QStringList(DockCardView&)> standing;
        std::function<CardPartLayer&(DockCardView&)> layer;
    } cases[] = {
        {"clock",
         [](ClockWorld& world) -> DockCardView* { return new ClockWidget(world.app(), [] {}, &world.window); },
         [](DockCardView& card) { return QStringList{static_cast<ClockWidget&>(card).dateText()}; },
         [](DockCardView& card) -> CardPartLayer& { return static_cast<ClockWidget&>(card).figuresLayer(); }},
        {"world clock",
         [](ClockWorld& world) -> DockCardView* {
             world.edit([](AppState& s) { s.worldClock.zones = {"Asia/Tokyo", "Europe/Paris"}; });
             return new WorldClockWidget(world.app(), [] {}, &world.window);
         },
         [](DockCardView& card) {
             QStringList names;
             for (const WorldClockWidget::City& city : static_cast<WorldClockWidget&>(card).cities())
                 names << city.name;
             return names;
         },
         [](DockCardView& card) -> CardPartLayer& { return static_cast<WorldClockWidget&>(card).figuresLayer(); }},
    };
    AnimationClock::install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        ClockWorld world;
        DockCardView* card = c.make(world);
        test::PaintRecorder paints(card);
        ASSERT_TRUE(test::showCardAtRest(world.window, *card, paints));
        paints.flush();
        // Each standing line's box, but for the row of pixels it may share with the figures'
        // box next to it.
        QRegion standing;
        const QStringList names = c.standing(*card);
        for (const test::PaintedText& text : test::TextRecorder::of(*card))
            if (names.contains(text.text))
                standing += text.box().adjusted(0, 1, 0, -1).toAlignedRect();
        ASSERT_EQ(standing.rectCount(), names.size());
        CardPartLayer& layer = c.layer(*card);

        for (const DockTheme look : {DockTheme::dark, DockTheme::light, DockTheme::flat, DockTheme::flatWhite,
                                     DockTheme::glass, DockTheme::flatGlass}) {
            SCOPED_TRACE(static_cast<int>(look));
            ViewEnvironment::setDockTheme(&world.window, look);
            // A first minute in the look: the layer takes its picture of what lies below and
            // stands over the figures.
            world.tick(60 - std::fmod(world.store.clock.now.secondsSinceEpoch(), 60));
            ASSERT_TRUE(test::animationsAtRest());
            paints.flush();
            paints.clear();
            test::PaintRecorder frames(&layer);
            const int alone = layer.framesAlone();
            const int pictures = layer.picturesMade();

            // The next minute.
            world.tick(60);
            const test::Rest rest = test::animationsAtRestNotingQtsTimer();
            ASSERT_TRUE(rest.reached);
            paints.flush();
            EXPECT_FALSE(rest.qtTimerRan) << "the roll ran on Qt's animation timer";
            // The new texts repaint the card once; the roll's steps are frames of the layer.
            EXPECT_EQ(paints.regions().size(), 1u) << "the steps repainted the card";
            EXPECT_GT(layer.framesAlone(), alone + 1) << "the steps were not the layer's own";
            EXPECT_LE(layer.picturesMade(), pictures + 1) << "more than the card's repaint took a picture";
            // The layer stands where its first frame placed it.
            const QPoint layerInCard = layer.mapToGlobal(QPoint()) - card->mapToGlobal(QPoint());
            QRegion steps;
            for (std::size_t i = 1; i < paints.regions().size(); ++i)
                steps += paints.regions()[i];
            // The card's repaint for the new texts repaints the layer standing over it, whole,
            // once: the rest are the steps.
            int wholeLayer = 0;
            for (const QRegion& frame : frames.regions()) {
                if (frame == QRegion(layer.rect()))
                    ++wholeLayer;
                else
                    steps += frame.translated(layerInCard);
            }
            EXPECT_LE(wholeLayer, 1) << "steps repainted the whole layer";

            EXPECT_FALSE(steps.intersects(standing))
                << "a step repainted a line that stands: " << steps.boundingRect().top() << " to "
                << steps.boundingRect().bottom() << ", the lines " << standing.boundingRect().top() << " to "
                << standing.boundingRect().bottom();
            const QRect bounds = steps.boundingRect();
            EXPECT_LT(bounds.width() * bounds.height(), card->width() * card->height() / 2)
                << "steps repainted " << bounds.width() << "x" << bounds.height();

            const QImage throughSteps = test::shownOnScreen(*card);
            world.window.repaint();
            EXPECT_EQ(test::differingPixels(throughSteps, test::shownOnScreen(*card)), 0)
                << "the card painted whole differs";
        }
    }
}
