/*
 * Sends simulated clicks and context menu events to a card with a button on it, and counts what
 * still gets past a RightClick attached to the card. ClickableCard counts the runs of the action,
 * Content the right presses that reach the card, and signal spies watch the button and the menu
 * request. Menu events are sent by hand beside the clicks, since a simulated click is only a press
 * and a release. The same counters serve both ways: they stay at zero while the right click is
 * taken and rise when it has to pass through.
 */
#include "dock/RightClick.h"

#include "dock/ViewEnvironment.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Counts the right presses that reach it.
class Content : public QWidget {
public:
    using QWidget::QWidget;
    int rightPresses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton)
            ++rightPresses;
        QWidget::mousePressEvent(event);
    }
};

// A card with a button over its top half and a context menu of its own.
struct ClickableCard {
    // Declared first, since the initialisers of card and button need it; its destruction deletes
    // both as its children.
    QWidget window;
    Content* card = new Content(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Open"), card);
    int rightClicks = 0;

    ClickableCard()
    {
        window.resize(200, 200);
        card->setGeometry(0, 0, 100, 100);
        button->setGeometry(0, 0, 100, 50);
        // With this policy Qt turns a menu event into customContextMenuRequested, which the tests
        // can count. The button ignores such events, so one sent to it would travel up and count
        // here too.
        card->setContextMenuPolicy(Qt::CustomContextMenu);
        new RightClick(card, [this] { ++rightClicks; });
        window.show();
    }

    // What a right press is followed by on this platform.
    static void requestMenu(QWidget* widget)
    {
        // The event goes straight to the widget without a hit test: the card's centre, (49, 49),
        // lies under the button, yet the card itself receives it.
        const QPoint centre = widget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre));
        QApplication::sendEvent(widget, &event);
    }
};

// In the card's coordinates, below the button, whose last row is 49.
const QPoint lowerHalf(50, 75);

} // namespace

TEST(RightClick, RunsTheActionOnceAnywhereOnTheWidgetAndTakesTheClick)
{
    ClickableCard card;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card.window));
    QSignalSpy menu(card.card, &QWidget::customContextMenuRequested);
    QSignalSpy pressed(card.button, &QPushButton::pressed);

    QTest::mouseClick(card.card, Qt::RightButton, {}, lowerHalf);
    EXPECT_EQ(card.rightClicks, 1);
    QTest::mouseClick(card.button, Qt::RightButton);
    EXPECT_EQ(card.rightClicks, 2) << "over a child too";
    // A button ignores right presses and Qt hands them on to its parent, so the zero covers the
    // click on the button as well as the one on the card.
    EXPECT_EQ(card.card->rightPresses, 0) << "nothing below sees the press";
    EXPECT_EQ(pressed.count(), 0);

    ClickableCard::requestMenu(card.card);
    ClickableCard::requestMenu(card.button);
    EXPECT_EQ(menu.count(), 0) << "no context menu opens";

    // Widgets added later are covered as well.
    auto* late = new QWidget(card.button);
    late->setGeometry(0, 0, 20, 20);
    late->show();
    // A grandchild of the card, made after the RightClick was attached.
    QTest::mouseClick(late, Qt::RightButton);
    EXPECT_EQ(card.rightClicks, 3);
}

TEST(RightClick, OtherClicksPassThrough)
{
    ClickableCard card;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card.window));
    QSignalSpy clicked(card.button, &QPushButton::clicked);

    QTest::mouseClick(card.button, Qt::LeftButton);
    QTest::mouseClick(card.button, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(card.button, Qt::MiddleButton);
    // Two of the three: a push button answers the left button only, with or without Control.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(card.rightClicks, 0);

    // A menu asked for from the keyboard is not a right click either.
    QSignalSpy menu(card.card, &QWidget::customContextMenuRequested);
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), card.card->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(card.card, &fromKeyboard);
    EXPECT_EQ(menu.count(), 1);
}

TEST(RightClick, DoesNothingOnPreviews)
{
    ClickableCard card;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card.window));
    QSignalSpy menu(card.card, &QWidget::customContextMenuRequested);
    // Set on the window, not on the card, so the RightClick has to honour an inherited preview
    // flag, and again when it is cleared below.
    ViewEnvironment::setWidgetPreview(&card.window, true);

    QTest::mouseClick(card.card, Qt::RightButton, {}, lowerHalf);
    ClickableCard::requestMenu(card.card);
    EXPECT_EQ(card.rightClicks, 0);
    EXPECT_EQ(card.card->rightPresses, 1) << "the click reaches the content unchanged";
    EXPECT_EQ(menu.count(), 1);

    ViewEnvironment::setWidgetPreview(&card.window, false);
    QTest::mouseClick(card.card, Qt::RightButton, {}, lowerHalf);
    EXPECT_EQ(card.rightClicks, 1);
}

TEST(RightClick, RunsTheLatestAction)
{
    QWidget window;
    int first = 0;
    int second = 0;
    auto* rightClick = new RightClick(&window, [&first] { ++first; });
    rightClick->setAction([&second] { ++second; });
    QTest::mouseClick(&window, Qt::RightButton);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}
