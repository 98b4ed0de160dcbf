/*
 * Checks line splitting and trimming over the Unicode newline and blank characters as well as the
 * ASCII ones. The splitting tests go through one helper, which copies the returned views into
 * strings that can be compared with a list; the trimming test calls its functions directly.
 */
#include "store/coding/TextLines.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace pellorin;

namespace {

QStringList pieces(const QString& text, int maxSplits = std::numeric_limits<int>::max(), bool omitEmpty = true)
{
    QStringList result;
    for (const QStringView piece : splitLines(text, maxSplits, omitEmpty))
        result.append(piece.toString());
    return result;
}

} // namespace

TEST(TextLines, SplitsAtEveryNewlineCharacter)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    // Empty pieces are dropped here, so "\r\n" and "\r\r" give two pieces whether they count as
    // one break or two.
    const std::vector<Case> cases{
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\n b", {"a", " b"}},
        {"\na\n", {"a"}},
        {QString::fromUtf16(u"a\u000Bb\u000Cc\rd\u0085e\u2028f\u2029g"), {"a", "b", "c", "d", "e", "f", "g"}},
        {"a\r\rb", {"a", "b"}},
        {"  \t ", {"  \t "}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(pieces(test.text), test.expected) << test.text.toStdString();
}

TEST(TextLines, KeepsEmptyPiecesAndLimitsSplitsWhenAsked)
{
    EXPECT_EQ(pieces("", std::numeric_limits<int>::max(), false), QStringList{""});
    // Four newlines make five pieces, the outer two empty.
    EXPECT_EQ(pieces("\na\n\nb\n", std::numeric_limits<int>::max(), false), (QStringList{"", "a", "", "b", ""}));
    EXPECT_EQ(pieces("a\nb\nc", 1), (QStringList{"a", "b\nc"}));
    // A dropped empty piece is no split.
    EXPECT_EQ(pieces("\n\na\nb", 1), (QStringList{"a", "b"}));
}

TEST(TextLines, TrimsBlanksOrAlsoNewlines)
{
    const QString text = QString::fromUtf16(u"\u00A0\t x \n\u2028 y\u3000\t\r\n");
    EXPECT_EQ(trimmedWhitespaceAndNewlines(text), QString::fromUtf16(u"x \n\u2028 y"));
    // The text ends in a newline, which is no blank, so trimming stops there at once and the
    // ideographic space and tab before it stay.
    EXPECT_EQ(trimmedBlanks(text), QString::fromUtf16(u"x \n\u2028 y\u3000\t\r\n"));
    EXPECT_EQ(trimmedBlanks(QString::fromUtf16(u"\u2003ab\u00A0")), "ab");
    EXPECT_EQ(trimmedWhitespaceAndNewlines(u" \n\t "), "");
    // Other characters that only look blank stay.
    EXPECT_EQ(trimmedBlanks(QString::fromUtf16(u"\u200Bx")), QString::fromUtf16(u"\u200Bx"));
}
