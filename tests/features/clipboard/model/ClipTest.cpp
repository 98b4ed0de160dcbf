/*
 * Pins how a clip's text is turned into what the interface shows: its kind, age, one-line form and
 * character count. These are worked out from the text alone, apart from the age, which compares
 * two dates, and the text itself stays as copied. The line splitting is tested here too.
 */
#include "features/clipboard/model/Clip.h"

#include "store/coding/TextLines.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(Clip, KindFollowsTheFirstRuleThatHolds)
{
    struct Case {
        QString text;
        ClipKind kind;
    };
    // Order matters: a phone number has brackets but is a number, while "(word)" is code, so the
    // number rule has to come before the code rule.
    const Case cases[] = {
        {QStringLiteral("  HTTPS://Example.org/x "), ClipKind::link},
        {QStringLiteral("WWW.example.org"), ClipKind::link},
        {QStringLiteral("$1,234.56"), ClipKind::number},
        {QStringLiteral("-42"), ClipKind::number},
        {QStringLiteral("(555) 123-4567"), ClipKind::number},
        {QStringLiteral("\u0663\u0664 \u2460 \u00BD"), ClipKind::number},
        {QStringLiteral("\u00A51200"), ClipKind::text},
        {QStringLiteral("a = b"), ClipKind::code},
        {QStringLiteral("one line\ntwo line\nthree line"), ClipKind::code},
        {QStringLiteral("(word)"), ClipKind::code},
        {QStringLiteral("word"), ClipKind::text},
        {QStringLiteral("()"), ClipKind::code},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clip::kindOf(c.text), c.kind) << c.text.toStdString();
}

TEST(Clip, AgeInWholeUnits)
{
    const Date copied = Date::fromSecondsSinceEpoch(1'800'000'000);
    // Minutes begin at 45 seconds, yet later units round down: 119 seconds is still 1m and 3599 is
    // 59m. A copy dated in the future reads as now.
    const std::pair<double, const char*> cases[] = {
        {44.9, "now"}, {45, "1m"},   {119, "1m"}, {3599, "59m"}, {3600, "1h"},
        {86399, "23h"}, {86400, "1d"}, {-30, "now"}, {10 * 86400 + 5, "10d"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Clip::ageText(copied, copied.addingSeconds(seconds)), QString::fromLatin1(text)) << seconds;
}

TEST(Clip, DerivedTextsAreWorkedOutOnce)
{
    const Clip clip(QUuid::createUuid(), QStringLiteral("  first \r\n\n\t second\u2028 e\u0301 "),
                    Date::fromSecondsSinceEpoch(0));
    EXPECT_EQ(clip.oneLine(), QStringLiteral("first second e\u0301"));
    // The count covers blanks and breaks too, and "\r\n" is one character like the accented e.
    EXPECT_EQ(clip.characterCount(), 22) << "the accented e is one character";
    EXPECT_EQ(clip.kind(), ClipKind::code) << "three lines";
    // The joined emoji count as one, plus a blank and two letters.
    EXPECT_EQ(Clip::characterCountOf(QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467 ok")), 4);

    // A terminal's colour codes show as placeholders; the clip keeps the text as copied.
    const Clip coloured(QUuid::createUuid(), QStringLiteral("\x1b[31mred\x1b[0m\a"), Date::fromSecondsSinceEpoch(0));
    // Each control character maps to U+2400 plus its code, so 0x1B becomes U+241B and 0x07 becomes
    // U+2407.
    EXPECT_EQ(coloured.oneLine(), QStringLiteral("\u241B[31mred\u241B[0m\u2407"));
    EXPECT_EQ(coloured.text(), QStringLiteral("\x1b[31mred\x1b[0m\a"));
}

TEST(Clip, SplitLinesDropsEmptyPiecesAndKeepsBlanks)
{
    const auto strings = [](QStringView text) {
        std::vector<QString> result;
        for (QStringView piece : splitLines(text))
            result.push_back(piece.toString());
        return result;
    };
    EXPECT_EQ(strings(u"a\r\nb"), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(strings(u"a\n\n b"), (std::vector<QString>{QStringLiteral("a"), QStringLiteral(" b")}));
    EXPECT_EQ(strings(u"a\u0085b\u2029c"), (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(strings(u"").empty());
}
