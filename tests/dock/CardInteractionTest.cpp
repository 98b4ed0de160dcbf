#include "dock/CardEffect.h"
#include "dock/CardInteraction.h"
#include "dock/CardStandIn.h"
#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "support/PointerEvents.h"

#include <QTest>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

class CardInteractionTest : public ::testing::Test {
protected:
    CardInteractionTest()
    {
        card = new CardStandIn(DockCard::clock, &window);
        card->resize(card->sizeHint());
        card->interaction().setMonotonicClock([this] { return now; });
        window.show();
    }

    void hover(bool inside)
    {
        if (inside)
            test::sendEnter(card, QPointF(5, 5));
        else
            test::sendLeave(card);
    }
    // The scale reaches its target over time, so this polls while events run and gives up with
    // false after 10 s.
    bool settlesAt(double scale)
    {
        return QTest::qWaitFor([&] { return std::abs(card->interaction().scale() - scale) < 1e-9; }, 10000);
    }

    QWidget window;
    // Owned by the window, its parent, so a test must not delete it.
    CardStandIn* card;
    // Milliseconds as the interaction sees them. It stands still until a test adds to it, so
    // adding 30 between press and release makes a 30 ms press however slow the machine is.
    qint64 now = 1000;
};

TEST_F(CardInteractionTest, HoverSwellsAndTintsPressSinks)
{
    CardInteraction& interaction = card->interaction();
    hover(true);
    EXPECT_TRUE(settlesAt(1.025));
    EXPECT_DOUBLE_EQ(card->cardEffect()->interactionScale(), 1.025);
    EXPECT_GT(interaction.tintColor(DockPalette(DockTheme::dark)).alpha(), 0);

    interaction.pressBegan();
    EXPECT_TRUE(interaction.isPressed());
    EXPECT_TRUE(settlesAt(0.955));
    EXPECT_EQ(interaction.tintColor(DockPalette(DockTheme::dark)).alpha(), 0) << "no tint while pressed";

    // 500 ms exceeds the 90 ms a press has to show, so pressEnded ends it at once; without this
    // step no time would have passed and the card would stay pressed.
    now += 500;
    interaction.pressEnded();
    EXPECT_FALSE(interaction.isPressed()) << "a long press ends when it is let go";
    EXPECT_TRUE(settlesAt(1.025));
    hover(false);
    EXPECT_TRUE(settlesAt(1.0));
}

TEST_F(CardInteractionTest, AShortClickShowsThePressForNinetyMilliseconds)
{
    CardInteraction& interaction = card->interaction();
    interaction.pressBegan();
    now += 30;
    interaction.pressEnded();
    EXPECT_TRUE(interaction.isPressed());
    // A new press while the first still shows registers nothing and ends with it.
    interaction.pressBegan();
    interaction.pressEnded();
    // The 60 ms left run on a real timer: generously bounded, as a busy machine may run it late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !interaction.isPressed(); }, 10000));
}

TEST_F(CardInteractionTest, ADragStillsEveryCard)
{
    CardInteraction& interaction = card->interaction();
    hover(true);
    interaction.pressBegan();
    // No leave event is sent, so the hover is still on record during the drag; that is what brings
    // 1.025 back in the idle phase.
    ViewEnvironment::setCardDragPhase(card, CardDragPhase::bystander);
    EXPECT_FALSE(interaction.isPressed()) << "a press in progress is over at once";
    EXPECT_TRUE(settlesAt(1.0));
    EXPECT_EQ(interaction.tintColor(DockPalette(DockTheme::dark)).alpha(), 0);
    interaction.pressBegan();
    EXPECT_FALSE(interaction.isPressed());
    EXPECT_FALSE(card->testAttribute(Qt::WA_SetCursor)) << "no hand while a card is dragged";

    ViewEnvironment::setCardDragPhase(card, CardDragPhase::idle);
    EXPECT_TRUE(settlesAt(1.025)) << "the hover left by the last events comes back";
    EXPECT_EQ(card->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CardInteractionTest, ThePressOfAControlIsTheControls)
{
    CardInteraction& interaction = card->interaction();
    interaction.setOverControl(true);
    QCoreApplication::processEvents();
    interaction.pressBegan();
    EXPECT_FALSE(interaction.isPressed());
}

TEST(CardInteractionTint, TakesTheLooksInkAndStrength)
{
    CardStandIn card(DockCard::notes);
    test::sendEnter(&card, QPointF(5, 5));
    // The dark look's full tint is 0.045, so passing 0.0449 means the hover has come in and the
    // looks can be compared at full strength.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return card.interaction().tintColor(DockPalette(DockTheme::dark)).alphaF() > 0.0449f; }, kTryTimeoutMs));
    const struct {
        DockTheme theme;
        QColor expected;
    } cases[] = {
        {DockTheme::dark, QColor::fromRgbF(1, 1, 1, 0.045f)},
        {DockTheme::glass, QColor::fromRgbF(1, 1, 1, 0.07f)},
        {DockTheme::flatGlass, QColor::fromRgbF(1, 1, 1, 0.07f)},
        {DockTheme::light, QColor::fromRgbF(22 / 255.f, 24 / 255.f, 28 / 255.f, 0.04f)},
        {DockTheme::flatWhite, QColor::fromRgbF(22 / 255.f, 24 / 255.f, 28 / 255.f, 0.04f)},
    };
    for (const auto& c : cases) {
        const QColor tint = card.interaction().tintColor(DockPalette(c.theme));
        EXPECT_EQ(tint.rgb(), c.expected.rgb());
        // The tolerance absorbs colour rounding yet still tells 0.045 from 0.04.
        EXPECT_NEAR(tint.alphaF(), c.expected.alphaF(), 0.002);
    }
}

} // namespace
} // namespace pellorin
