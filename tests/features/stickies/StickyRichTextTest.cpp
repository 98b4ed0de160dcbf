/*
 * Checks the translation between a sticky's model, a plain string with a list of run lengths and
 * traits, and the QTextDocument it is edited in. Rendering and reading back must return the same
 * text and the run list in its canonical form, whatever list went in. Further tests read only a
 * stretch of a text or document, or splice new runs into old ones. They compare these shortcuts
 * with slower reference results built from slices, from single characters or from the whole text.
 */
#include "features/stickies/StickyRichText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <numeric>

using namespace pellorin;

namespace {

// Run lengths count UTF-16 units, as QString does; the name only labels a failure.
struct Case {
    const char* name;
    QString text;
    QList<StickyRun> runs;
};

} // namespace

TEST(StickyRichText, CanonicalRunsComeBackIdentical)
{
    // The literal is split before "b" because a hex escape takes in as many hex digits as follow,
    // and b is one.
    const QString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80" "b"); // a, one emoji (two units), b
    const QString combining = QString::fromUtf8("e\xCC\x81t\xC3\xA9"); // e + combining acute, t, é
    // Canonical means that the runs add up to the text's length, none is empty, neighbours differ
    // in some trait, and an entirely plain text has no runs at all. A line break counts as one
    // character with traits of its own, so it can be styled alone. The no-break space and U+2028
    // are here because QTextDocument::toPlainText() would turn them into a space and a newline,
    // and the text would not come back identical.
    const std::vector<Case> cases{
        {"empty", "", {}},
        {"all plain", "plain text\nline", {}},
        {"bold across a line break", "ab\ncd", {{1, false, false, false}, {3, true, false, false}, {1, false, false, false}}},
        {"bold at the start", "hello world", {{5, true, false, false}, {6, false, false, false}}},
        {"underline at the end", "hello world", {{6, false, false, false}, {5, false, false, true}}},
        {"whole text", "a\n\nb", {{4, true, true, true}}},
        {"break alone styled", "a\nb", {{1, false, false, false}, {1, false, true, false}, {1, false, false, false}}},
        {"emoji", emoji, {{1, false, false, false}, {2, true, false, false}, {1, false, false, true}}},
        {"combining mark", combining, {{2, false, true, false}, {2, false, false, false}}},
        {"no-break space", QString::fromUtf16(u"a\u00A0b\u2028c"), {{2, true, false, false}, {3, false, false, false}}},
    };
    for (const Case& test : cases) {
        QTextDocument document;
        StickyRichText::render(document, test.text, test.runs);
        EXPECT_EQ(StickyRichText::text(document), test.text) << test.name;
        EXPECT_EQ(StickyRichText::runs(document), test.runs) << test.name;
        EXPECT_TRUE(StickyRichText::matches(document, test.text, test.runs)) << test.name;
        // Canonicalising a list that is already canonical must change nothing.
        EXPECT_EQ(StickyRichText::canonical(test.text, test.runs), test.runs) << test.name;
    }
}

TEST(StickyRichText, OtherRunListsComeBackCanonical)
{
    // Each list breaks one or more of the canonical rules. Bold 2 on "hello" gains a plain run of
    // 3, bold 5 on "hi" is cut to 2, and bold 2 followed by bold 3 becomes bold 5. Zero and
    // negative runs vanish without moving the position, so that case ends as underline 1, plain 4.
    const std::vector<Case> cases{
        {"short", "hello", {{2, true, false, false}}},
        {"long", "hi", {{5, true, false, false}}},
        {"zero and negative", "hello", {{0, true, false, false}, {-3, false, true, false}, {1, false, false, true}}},
        {"equal neighbours", "hello", {{2, true, false, false}, {3, true, false, false}}},
        {"one plain run", "hello", {{5, false, false, false}}},
        // Canonical up to a point, then not.
        {"equal neighbours after a canonical start", "hello",
         {{1, true, false, false}, {1, false, false, false}, {3, false, false, false}}},
        {"runs past the text", "hi", {{1, true, false, false}, {1, false, false, false}, {4, true, false, false}}},
        {"last run cut by the text", "hello", {{1, true, false, false}, {9, false, true, false}}},
        {"empty run after a canonical start", "hello",
         {{2, true, false, false}, {0, false, true, false}, {3, false, false, false}}},
        {"canonical start, plain rest", "hello", {{1, false, false, false}, {2, true, false, false}}},
    };
    for (const Case& test : cases) {
        QTextDocument document;
        StickyRichText::render(document, test.text, test.runs);
        // The expected list comes from canonical() itself, so this loop only shows that the
        // document agrees with it. The literal lists after the loop tie canonical() to known
        // results.
        const QList<StickyRun> expected = StickyRichText::canonical(test.text, test.runs);
        EXPECT_EQ(StickyRichText::runs(document), expected) << test.name;
        // The document matches the model as given and as written back.
        EXPECT_TRUE(StickyRichText::matches(document, test.text, test.runs)) << test.name;
        EXPECT_TRUE(StickyRichText::matches(document, test.text, expected)) << test.name;
    }
    EXPECT_EQ(StickyRichText::canonical("hello", {{2, true, false, false}}),
              (QList<StickyRun>{{2, true, false, false}, {3, false, false, false}}));
    // One plain run over the whole text says the same as no runs, and the empty list is the form
    // kept.
    EXPECT_TRUE(StickyRichText::canonical("hello", {{5, false, false, false}}).empty());
}

TEST(StickyRichText, MatchesSeesEveryDifference)
{
    QTextDocument document;
    const QList<StickyRun> runs{{3, true, false, false}, {2, false, false, false}};
    StickyRichText::render(document, "hello", runs);
    EXPECT_FALSE(StickyRichText::matches(document, "hellO", runs));
    EXPECT_FALSE(StickyRichText::matches(document, "hello", {}));
    // The rendered bold covers 3 characters, so a list that differs only in where the run ends
    // must be told apart too.
    EXPECT_FALSE(StickyRichText::matches(document, "hello", {{4, true, false, false}}));
    // Ink and size belong to the view and the document's font, never to a character.
    for (const StickyRichText::Stretch& stretch : StickyRichText::stretches(document, 0, 5)) {
        // hasProperty() tells a value set on the characters from one they merely inherit, which
        // reading the colour or size would not show.
        EXPECT_FALSE(stretch.format.hasProperty(QTextFormat::ForegroundBrush));
        EXPECT_FALSE(stretch.format.hasProperty(QTextFormat::FontPointSize));
    }
}

TEST(StickyRichText, ReadsTraitsFromAnyFormat)
{
    QTextCharFormat format;
    // A format with nothing set reads as plain, although it has no weight of its own.
    EXPECT_EQ(StickyRichText::style(format), StickyStyle{});
    // The line between plain and bold lies between Medium (500) and DemiBold (600): this weight
    // counts as bold, the Medium set below does not.
    format.setFontWeight(QFont::DemiBold);
    format.setFontItalic(true);
    EXPECT_EQ(StickyRichText::style(format), (StickyStyle{true, true, false}));
    format.setFontWeight(QFont::Medium);
    // Any underline style need not be a single line to count: a wave reads as underlined. The
    // italic set earlier is still on the format.
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    EXPECT_EQ(StickyRichText::style(format), (StickyStyle{false, true, true}));
    // The three low bits stand for the three traits, so the loop covers all eight combinations;
    // slot 5, for example, is bold and underlined.
    for (const int slot : {0, 1, 2, 3, 4, 5, 6, 7}) {
        const StickyStyle style{(slot & 1) != 0, (slot & 2) != 0, (slot & 4) != 0};
        EXPECT_EQ(StickyRichText::style(StickyRichText::format(style)), style);
    }
}

TEST(StickyRichText, SelectionStyleIsWhatEveryCharacterHas)
{
    QTextDocument document;
    // Positions 0 and 1 are bold italic, the break at 2 is bold only, and "cd" at 3 and 4 is
    // plain.
    StickyRichText::render(document, "ab\ncd",
                           {{2, true, true, false}, {1, true, false, false}, {2, false, false, false}});
    QTextCursor cursor(&document);
    // The first call drops the anchor and the second drags from it, so a from above to makes a
    // selection that runs backwards.
    const auto select = [&](int from, int to) {
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        return StickyRichText::selectionStyle(cursor);
    };
    EXPECT_EQ(select(0, 2), (StickyStyle{true, true, false}));
    // The break belongs to the selection and is not italic, so only bold is common to all three
    // characters. The next check drags the same stretch backwards and must agree.
    EXPECT_EQ(select(0, 3), (StickyStyle{true, false, false}));
    EXPECT_EQ(select(3, 0), (StickyStyle{true, false, false}));
    // Takes in "b", the break and the plain "c", and one plain character is enough to clear all
    // traits.
    EXPECT_EQ(select(1, 4), StickyStyle{});
    // An empty selection reads as plain, even right after a bold italic character.
    EXPECT_EQ(select(2, 2), StickyStyle{});
}

TEST(StickyRichText, RunsWithinAStretchAreTheSlicesItCuts)
{
    // Each stretch of each text against the model's slices cut to it.
    const std::vector<Case> cases{
        {"plain", "hello", {}},
        {"styled middle", "hello world", {{3, false, false, false}, {4, true, false, false}, {4, false, false, true}}},
        {"runs short of the text", "hello world", {{2, true, false, false}}},
        {"runs past the text", "hi", {{1, false, true, false}, {5, true, false, false}}},
        {"zero and negative", "hello", {{0, true, false, false}, {-3, false, true, false}, {2, false, false, true}}},
        {"plain runs only", "hello", {{2, false, false, false}, {3, false, false, false}}},
    };
    for (const Case& test : cases) {
        StickyNote model;
        model.text = test.text;
        model.runs = test.runs;
        const std::vector<StickySlice> slices = model.slices();
        for (qsizetype from = 0; from <= test.text.size(); ++from) {
            // The end may lie one past the text, so stretches that overrun it are checked too; the
            // slices limit what is expected of them.
            for (qsizetype length = 0; from + length <= test.text.size() + 1; ++length) {
                QList<StickyRun> expected;
                bool styled = false;
                for (const StickySlice& slice : slices) {
                    // Intersects the slice with the stretch. For "styled middle", from 2 with
                    // length 3 covers 2 to 5: one plain character from the slice 0 to 3, then two
                    // bold ones from the slice 3 to 7.
                    const qsizetype start = std::max(slice.start, from);
                    const qsizetype end = std::min(slice.start + slice.length, from + length);
                    if (end > start) {
                        expected.push_back({end - start, slice.bold, slice.italic, slice.underline});
                        styled = styled || slice.bold || slice.italic || slice.underline;
                    }
                }
                // A stretch without any styled character gives an empty list, not plain runs.
                if (!styled)
                    expected.clear();
                EXPECT_EQ(StickyRichText::runsWithin(test.text, test.runs, from, length), expected)
                    << test.name << " from " << from << " length " << length;
            }
        }
    }
}

namespace {

// The traits of each character of a text of `length` under `runs` (canonical or not).
std::vector<StickyStyle> perCharacter(qsizetype length, const QList<StickyRun>& runs)
{
    // Zero and negative lengths add nothing, runs past the end are cut off, and resize() fills
    // what the runs leave uncovered with the default, plain style.
    std::vector<StickyStyle> styles;
    for (const StickyRun& run : runs)
        for (qsizetype i = 0; i < run.length && qsizetype(styles.size()) < length; ++i)
            styles.push_back({run.bold, run.italic, run.underline});
    styles.resize(std::size_t(length));
    return styles;
}

// Makes a run of 1 for each character and leaves the merging to canonical(). The filler letters
// only supply the length that canonical() measures the runs against.
QList<StickyRun> fromCharacters(const std::vector<StickyStyle>& styles)
{
    QList<StickyRun> runs;
    for (const StickyStyle& style : styles)
        runs.push_back({1, style.bold, style.italic, style.underline});
    return StickyRichText::canonical(QString(qsizetype(styles.size()), QLatin1Char('x')), runs);
}

} // namespace

// Splicing the runs of a stretch into the runs of a text gives what styling the new text
// character by character gives, in canonical form.
TEST(StickyRichText, SplicedRunsAreThoseOfTheEditedText)
{
    const StickyRun plain{1, false, false, false};
    const StickyRun bold{1, true, false, false};
    const StickyRun italic{1, false, true, false};
    const auto run = [](StickyRun style, qsizetype length) {
        style.length = length;
        return style;
    };
    const struct {
        const char* name;
        qsizetype length;
        QList<StickyRun> runs;
        // Position and removed count characters of the text before the edit. The inserted runs
        // describe all of the new stretch, its plain parts included, since their lengths add up to
        // how much goes in.
        qsizetype position;
        qsizetype removed;
        QList<StickyRun> inserted;
    } cases[] = {
        {"plain into plain", 10, {}, 4, 0, {run(plain, 2)}},
        {"bold into plain", 10, {}, 4, 0, {run(bold, 2)}},
        {"plain into a bold run", 10, {run(plain, 3), run(bold, 5), run(plain, 2)}, 5, 0, {run(plain, 1)}},
        {"bold at a bold run's end", 10, {run(plain, 3), run(bold, 5), run(plain, 2)}, 8, 0, {run(bold, 1)}},
        {"removed across runs", 10, {run(plain, 3), run(bold, 5), run(plain, 2)}, 2, 7, {}},
        {"the bold removed", 10, {run(plain, 3), run(bold, 5), run(plain, 2)}, 3, 5, {}},
        {"replaced across runs", 10, {run(bold, 3), run(italic, 5), run(bold, 2)}, 1, 8, {run(plain, 1), run(italic, 2)}},
        {"at the start", 4, {run(bold, 4)}, 0, 0, {run(italic, 3)}},
        {"at the end", 4, {run(bold, 4)}, 4, 0, {run(bold, 3)}},
        {"everything replaced", 6, {run(bold, 2), run(plain, 4)}, 0, 6, {run(plain, 5)}},
        {"into an empty text", 0, {}, 0, 0, {run(italic, 2)}},
        {"everything removed", 5, {run(bold, 5)}, 0, 5, {}},
        {"a format over a stretch", 9, {run(plain, 9)}, 2, 4, {run(bold, 4)}},
    };
    // For "replaced across runs", bold 3, italic 5, bold 2 loses characters 1 to 9 and keeps one
    // bold at each end; with plain 1 and italic 2 put between them the result is bold 1, plain 1,
    // italic 2, bold 1. For "removed across runs" all that stays is plain, so the result is empty.
    for (const auto& c : cases) {
        std::vector<StickyStyle> expected = perCharacter(c.length, c.runs);
        const std::vector<StickyStyle> inserted =
            perCharacter(std::accumulate(c.inserted.begin(), c.inserted.end(), qsizetype(0),
                                         [](qsizetype sum, const StickyRun& r) { return sum + r.length; }),
                         c.inserted);
        // Erasing comes first, so the insertion at the same position lands where the removed
        // stretch began.
        expected.erase(expected.begin() + c.position, expected.begin() + c.position + c.removed);
        expected.insert(expected.begin() + c.position, inserted.begin(), inserted.end());
        // spliced() is handed canonical runs, as some rows are not: plain 9 becomes an empty list
        // here. An empty list says nothing of the text's length, which is why the length is passed
        // beside it.
        const QList<StickyRun> canonicalRuns =
            StickyRichText::canonical(QString(c.length, QLatin1Char('x')), c.runs);
        EXPECT_EQ(StickyRichText::spliced(canonicalRuns, c.length, c.position, c.removed, c.inserted),
                  fromCharacters(expected))
            << c.name;
    }
}

// The text and runs of a stretch of a document read as reading the whole and cutting it would.
TEST(StickyRichText, AStretchOfADocumentReadsAsTheWholeCut)
{
    const QString text = QStringLiteral("ab\ncd\n\nefg");
    // The underline covers the first break and "cd"; the plain run starts with the two breaks in a
    // row, so an empty paragraph is read as well.
    const QList<StickyRun> runs{{2, true, false, false}, {3, false, false, true}, {5, false, false, false}};
    QTextDocument document;
    StickyRichText::render(document, text, runs);
    // Covers all stretches within the text, those of length zero included.
    for (int from = 0; from <= text.size(); ++from) {
        for (int to = from; to <= text.size(); ++to) {
            EXPECT_EQ(StickyRichText::textWithin(document, from, to), text.sliced(from, to - from)) << from << to;
            // The whole text's runs cut to the stretch, plain stretches kept.
            const QList<StickyRun> cut = StickyRichText::runsWithin(text, runs, from, to - from);
            // The two overloads differ on a plain stretch: the one on the model gives no runs, the
            // one on a document gives one plain run of the stretch's length. From 5 to 7 that is a
            // plain run of 2. A stretch of length zero has no runs in either.
            const QList<StickyRun> expected =
                cut.empty() && to > from ? QList<StickyRun>{{to - from, false, false, false}} : cut;
            EXPECT_EQ(StickyRichText::runsWithin(document, from, to), expected) << from << to;
        }
    }
}
