/*
 * Pins down how a sticky looks outside its editor: the colours that a paper index and a dock theme
 * resolve to, and the styled spans that a text and its runs turn into. The colours are checked
 * against a table. The text tests feed in run lists with zero, negative and overlong lengths, then
 * check the shortened openings taken from long texts. Cutting a sticky and then styling it has to
 * give the same spans as styling it whole and then cutting.
 */
#include "flyout/StickyLook.h"
#include "features/stickies/StickyText.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

const QColor black(26, 26, 28);
const QColor white(240, 237, 230);
const QColor darkInk(30, 26, 20);
const QColor lightInk(244, 241, 234);

// Takes the colour by value, so the shared constants above keep their full opacity.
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
    // An index below zero takes the dock's own paper, and -10 gives the same as -1. Ink follows
    // the paper, not the theme: yellow under the dark theme still gets dark ink. The dark and
    // light themes expect an edge of 0.78 times the paper, rounded, so green's 147, 192, 142
    // becomes 115, 150, 111. The flat themes use the paper itself as the edge, and the glass ones
    // a translucent white.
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
        // Compared through rgba(), which includes alpha at 8 bits a channel; QColor's own
        // comparison would also see differences in its finer 16-bit channels.
        EXPECT_EQ(look.paper.rgba(), test.expected.paper.rgba()) << test.colorIndex << " " << int(test.theme);
        EXPECT_EQ(look.ink.rgba(), test.expected.ink.rgba()) << test.colorIndex << " " << int(test.theme);
        EXPECT_EQ(look.edge.rgba(), test.expected.edge.rgba()) << test.colorIndex << " " << int(test.theme);
    }
}

TEST(StickyText, StylesTheRunsAndShowsEmptyTexts)
{
    StickyNote sticky;
    sticky.text = "Hello world";
    // Over these 11 characters the runs give bold 0 to 5, then nothing for the lengths 0 and -3,
    // underline on the space at 5, and italic from 6, where the 40 is cut to the 5 characters
    // left. Skipped runs must not move the position, or the italic span would not start at 6.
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
    // In the preview, text that is not bold is Medium, so a span's weight alone does not mean the
    // sticky's bold is set.
    EXPECT_EQ(preview.spans[2].font.weight(), QFont::Medium);

    QTextDocument document;
    card.writeTo(document, Qt::black);
    EXPECT_EQ(document.toPlainText(), "Hello world");

    // The runs stay behind when the text goes. They must not split the placeholder, which comes
    // back as one span over its own 5 characters.
    sticky.text.clear();
    const StyledText empty = StickyText::preview(sticky);
    EXPECT_EQ(empty.text, "Empty");
    ASSERT_EQ(empty.spans.size(), 1u);
    EXPECT_EQ(empty.spans[0].length, 5);
}

// What a card or tile lays out of a long sticky: its first paragraphs, at most so many
// characters, with the runs' fonts cut to match.
TEST(StickyText, TheOpeningKeepsTheStartAndItsFonts)
{
    StyledText styled;
    styled.text = QStringLiteral("one\ntwo\nthree \U0001F600 four");
    QFont bold;
    bold.setBold(true);
    // Bold ends inside the second paragraph, after "one\nt", so a cut at two paragraphs keeps 5
    // bold characters and 2 of the second span.
    styled.spans = {{0, 5, bold}, {5, styled.text.size() - 5, QFont()}};
    const struct {
        int paragraphs;
        qsizetype characters;
        QString text;
        // The paragraph limit drops the break it stops at, while the character limit may leave one
        // at the end, as in "one\n". The emoji takes units 14 and 15, so a limit of 15 backs off
        // to 14.
        qsizetype spans;
    } rows[] = {
        {1, 100, QStringLiteral("one"), 1},
        {2, 100, QStringLiteral("one\ntwo"), 2},
        {9, 100, styled.text, 2},
        {9, 4, QStringLiteral("one\n"), 1},
        {9, 15, QStringLiteral("one\ntwo\nthree "), 2}, // the emoji's pair is not split
        {9, 0, QString(), 0},
    };
    for (const auto& row : rows) {
        const StyledText opening = styled.opening(row.paragraphs, row.characters);
        EXPECT_EQ(opening.text, row.text) << row.paragraphs << " " << row.characters;
        ASSERT_EQ(qsizetype(opening.spans.size()), row.spans) << row.paragraphs << " " << row.characters;
        qsizetype covered = 0;
        for (const StyledText::Span& span : opening.spans)
            covered = std::max(covered, span.start + span.length);
        // The furthest span must end exactly where the text does; a span left uncut would reach
        // past it.
        EXPECT_EQ(covered, opening.text.size());
        if (!opening.spans.empty()) {
            EXPECT_TRUE(opening.spans.front().font.bold());
        }
    }

    // A sticky of megabytes on one line: only the start is laid out.
    StyledText huge;
    // With no line break the paragraph limit of 7 has nothing to cut, so the character limit must
    // do it alone.
    huge.text = QString(4'000'000, QLatin1Char('w'));
    huge.spans = {{0, huge.text.size(), QFont()}};
    EXPECT_EQ(huge.opening(7, kOpeningCharacters).text.size(), kOpeningCharacters);
}

// The same cut on a sticky: the text's start and the runs over it, styled as the whole would be.
TEST(StickyText, TheOpeningOfAStickyKeepsTheRunsOverItsStart)
{
    StickyNote sticky;
    sticky.text = QStringLiteral("one\ntwo\nthree");
    sticky.colorIndex = 4;
    sticky.runs = {{2, true, false, false}, {0, false, true, false}, {4, false, true, false}, {8, false, false, true}};
    const struct {
        int paragraphs;
        qsizetype characters;
        QString text;
        // Counts the runs kept, empty ones included: "one" keeps bold 2, the zero run and 1 of the
        // italic 4, which makes three. A cut at 2 characters is filled by the bold run, and the
        // zero run after it is dropped.
        qsizetype runs;
    } rows[] = {
        {1, 100, QStringLiteral("one"), 3},
        {2, 100, QStringLiteral("one\ntwo"), 4},
        {9, 2, QStringLiteral("on"), 1},
        {9, 0, QString(), 0},
    };
    for (const auto& row : rows) {
        const StickyNote start = StickyText::opening(sticky, row.paragraphs, row.characters);
        EXPECT_EQ(start.text, row.text) << row.paragraphs << " " << row.characters;
        EXPECT_EQ(start.runs.size(), row.runs) << row.paragraphs << " " << row.characters;
        EXPECT_EQ(start.colorIndex, 4);
        const QFont base;
        // Both sides start from the same base font, so a difference in fonts can only come from
        // the order of cutting and styling.
        const StyledText whole = StickyText::attributed(sticky, base).opening(row.paragraphs, row.characters);
        const StyledText cut = StickyText::attributed(start, base);
        EXPECT_EQ(cut.text, whole.text);
        ASSERT_EQ(cut.spans.size(), whole.spans.size());
        for (std::size_t index = 0; index < cut.spans.size(); ++index) {
            EXPECT_EQ(cut.spans[index].start, whole.spans[index].start);
            EXPECT_EQ(cut.spans[index].length, whole.spans[index].length);
            EXPECT_EQ(cut.spans[index].font, whole.spans[index].font);
        }
    }
}
