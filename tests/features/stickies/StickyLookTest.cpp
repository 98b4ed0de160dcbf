#include "features/stickies/StickyLook.h"
#include "features/stickies/StickyText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

const QColor black(26, 26, 28);
const QColor white(240, 237, 230);
const QColor darkInk(30, 26, 20);
const QColor lightInk(244, 241, 234);

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

} // namespace

TEST(StickyLook, FollowsTheDockInEveryLook)
{
    struct Case {
        std::int64_t colorIndex;
        DockTheme theme;
        StickyLook expected;
    };
    const QColor green(147, 192, 142);
    const QColor yellow(227, 197, 103);
    const std::vector<Case> cases{
        {-1, DockTheme::dark, {black, lightInk, QColor(20, 20, 22)}},
        {-1, DockTheme::light, {white, darkInk, QColor(187, 185, 179)}},
        {-1, DockTheme::flat, {black, lightInk, black}},
        {-1, DockTheme::flatWhite, {white, darkInk, white}},
        {-1, DockTheme::glass, {withAlpha(black, 0.88), lightInk, withAlpha(Qt::white, 0.3)}},
        {-1, DockTheme::flatGlass, {withAlpha(black, 0.88), lightInk, withAlpha(Qt::white, 0.3)}},
        {12, DockTheme::light, {green, darkInk, QColor(115, 150, 111)}},
        {-10, DockTheme::dark, {black, lightInk, QColor(20, 20, 22)}},
        {0, DockTheme::dark, {yellow, darkInk, QColor(177, 154, 80)}},
        {0, DockTheme::flat, {yellow, darkInk, yellow}},
        {12, DockTheme::glass, {withAlpha(green, 0.88), darkInk, withAlpha(Qt::white, 0.3)}},
    };
    for (const Case& test : cases) {
        const StickyLook look = StickyLook::of(test.colorIndex, test.theme);
        EXPECT_EQ(look.paper.rgba(), test.expected.paper.rgba()) << test.colorIndex << " " << int(test.theme);
        EXPECT_EQ(look.ink.rgba(), test.expected.ink.rgba()) << test.colorIndex << " " << int(test.theme);
        EXPECT_EQ(look.edge.rgba(), test.expected.edge.rgba()) << test.colorIndex << " " << int(test.theme);
    }
}

TEST(StickyText, StylesTheRunsAndShowsEmptyTexts)
{
    StickyNote sticky;
    sticky.text = "Hello world";
    sticky.runs = {{5, true, false, false}, {0, false, true, false}, {-3, false, true, false}, {1, false, false, true},
                   {40, false, true, false}};
    const StyledText card = StickyText::card(sticky, 2);
    ASSERT_EQ(card.spans.size(), 3u);
    EXPECT_EQ(card.spans[0].length, 5);
    EXPECT_EQ(card.spans[0].font.weight(), QFont::Bold);
    EXPECT_TRUE(card.spans[1].font.underline());
    EXPECT_FALSE(card.spans[1].font.bold());
    EXPECT_EQ(card.spans[2].start, 6);
    EXPECT_EQ(card.spans[2].length, 5);
    EXPECT_TRUE(card.spans[2].font.italic());
    EXPECT_FALSE(card.spans[2].font.underline());

    const StyledText preview = StickyText::preview(sticky);
    EXPECT_EQ(preview.spans[0].font.weight(), QFont::Bold);
    EXPECT_EQ(preview.spans[2].font.weight(), QFont::Medium);

    QTextDocument document;
    card.writeTo(document, Qt::black);
    EXPECT_EQ(document.toPlainText(), "Hello world");

    sticky.text.clear();
    const StyledText empty = StickyText::preview(sticky);
    EXPECT_EQ(empty.text, "Empty");
    ASSERT_EQ(empty.spans.size(), 1u);
    EXPECT_EQ(empty.spans[0].length, 5);
}
