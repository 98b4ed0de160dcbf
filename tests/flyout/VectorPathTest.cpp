/*
 * Checks the reading of SVG path text into a QPainterPath, from the tokens up. One group of tests
 * compares the token list with a written one, another compares built paths with the same shapes
 * drawn by direct QPainterPath calls, and the last feeds in random text. Malformed text is part of
 * the contract: reading stops or skips, and what was drawn before the bad spot is kept.
 */
#include "flyout/VectorPath.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <functional>

using namespace pellorin;
using SVGPath::Token;

namespace {

// Writes a path as text so that a failed comparison can be read. QPainterPath stores a cubic as
// one curve element and two data elements; the data elements match none of the three kinds and
// print as bare coordinates, as in "C1,2 3,4 5,6". Quadratic curves are stored as cubics and print
// as C too.
QString describe(const QPainterPath& path)
{
    QString text;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const char* kind = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "";
        text += QStringLiteral("%1%2,%3 ").arg(QLatin1String(kind)).arg(e.x).arg(e.y);
    }
    return text.trimmed();
}

std::vector<Token> numbers(std::initializer_list<double> values)
{
    std::vector<Token> tokens;
    for (const double value : values)
        tokens.push_back(Token::makeNumber(value));
    return tokens;
}

struct TokenCase {
    const char* text;
    std::vector<Token> expected;
};

TEST(VectorPathTest, TokenizesNumbersAndCommands)
{
    // Commands keep their case, which tells absolute from relative.
    const auto M = Token::makeCommand(QStringLiteral("M"));
    const auto l = Token::makeCommand(QStringLiteral("l"));
    // A number ends where the next character can no longer belong to it. In "1.5.5" the second
    // point starts 0.5, and in "1e2.5" an exponent takes no point, so 100 and 0.5 come out. A sign
    // right after the e belongs to the exponent, but after a digit it starts a new number:
    // "1e-2+3" is 0.01 and 3.
    const std::vector<TokenCase> cases = {
        {"", {}},
        {"10-5", numbers({10, -5})},
        {"1.5.5", numbers({1.5, 0.5})},
        {"1e2.5", numbers({100, 0.5})},
        {"1e-2+3", numbers({0.01, 3})},
        {"+4 -.5 5.", numbers({4, -0.5, 5})},
        {"1E+2", numbers({100})},
        {"1e", {}},
        {"e5", {}},
        {"- . +", {}},
        {"1e999 2 1e-999", numbers({2})}, // beyond the doubles: unreadable
        {"M0,0l3 4", {M, Token::makeNumber(0), Token::makeNumber(0), l, Token::makeNumber(3), Token::makeNumber(4)}},
        {"1\u0663 7", numbers({7})}, // a digit of another script joins the number and spoils it
        {"1 \u00e9 2", {Token::makeNumber(1), Token::makeCommand(QStringLiteral("\u00e9")), Token::makeNumber(2)}},
        {"5;#6\t7\n", numbers({5, 6, 7})},
    };
    for (const TokenCase& c : cases)
        EXPECT_EQ(SVGPath::tokenize(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(VectorPathTest, FlushNumberAlwaysEmptiesThePendingText)
{
    std::vector<Token> tokens;
    QString pending = QStringLiteral("12");
    SVGPath::flushNumber(pending, tokens);
    EXPECT_TRUE(pending.isEmpty());
    pending = QStringLiteral("1e");
    SVGPath::flushNumber(pending, tokens);
    EXPECT_TRUE(pending.isEmpty());
    pending.clear();
    // Flushing empty text adds nothing, and the unreadable "1e" was dropped, so 12 is the one
    // token left.
    SVGPath::flushNumber(pending, tokens);
    EXPECT_EQ(tokens, numbers({12}));
}

// A path text and the calls that draw what it should become.
struct PathCase {
    const char* text;
    std::function<void(QPainterPath&)> draw;
};

// Pairs after the first of an M are lines, and text that starts with numbers is read as an M. A
// command short of its numbers draws nothing for them: "C 1 2 3 4 5" leaves just the move. The
// unsupported arc A ends the reading, so the "L 30 0" after it is lost, as do loose numbers after
// Z.
TEST(VectorPathTest, BuildsThePathOfGoodAndMalformedText)
{
    // S and T mirror the last control point about the current point: after "C 1 2 3 4 5 6" the
    // control (3, 4) about (5, 6) gives (7, 8), and after "Q 5 10 10 0" it is (15, -10). After a
    // command of another kind, such as T after C, the current point itself is the control. After Z
    // the current point is the start of the subpath, so "m 5 5" lands on (5, 5).
    const std::vector<PathCase> cases = {
        {"M10 10 20 20 30 10", [](QPainterPath& p) { p.moveTo(10, 10); p.lineTo(20, 20); p.lineTo(30, 10); }},
        {"m10 10 20 20", [](QPainterPath& p) { p.moveTo(10, 10); p.lineTo(30, 30); }},
        {"10 10 20 20", [](QPainterPath& p) { p.moveTo(10, 10); p.lineTo(20, 20); }},
        {"M0,0L10-5", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, -5); }},
        {"M0 0 L1e2 0", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(100, 0); }},
        {"M0 0 L1e 0", [](QPainterPath& p) { p.moveTo(0, 0); }},
        {"M0 0 L.5.5", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(0.5, 0.5); }},
        {"M1 2 H5 V7 h-1 v-2", [](QPainterPath& p) { p.moveTo(1, 2); p.lineTo(5, 2); p.lineTo(5, 7); p.lineTo(4, 7); p.lineTo(4, 5); }},
        {"M0 0 C 1 2 3 4 5 6 S 9 9 10 10",
         [](QPainterPath& p) { p.moveTo(0, 0); p.cubicTo(1, 2, 3, 4, 5, 6); p.cubicTo(7, 8, 9, 9, 10, 10); }},
        {"M1 1 c 1 1 2 2 3 3 s 1 1 2 2",
         [](QPainterPath& p) { p.moveTo(1, 1); p.cubicTo(2, 2, 3, 3, 4, 4); p.cubicTo(5, 5, 5, 5, 6, 6); }},
        {"M0 0 L 5 5 S 6 6 7 7", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(5, 5); p.cubicTo(5, 5, 6, 6, 7, 7); }},
        {"M0 0 L 10 0 T 20 0", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); p.quadTo(10, 0, 20, 0); }},
        {"M0 0 Q 5 10 10 0 T 20 0", [](QPainterPath& p) { p.moveTo(0, 0); p.quadTo(5, 10, 10, 0); p.quadTo(15, -10, 20, 0); }},
        {"M0 0 q 5 10 10 0 t 10 0", [](QPainterPath& p) { p.moveTo(0, 0); p.quadTo(5, 10, 10, 0); p.quadTo(15, -10, 20, 0); }},
        {"M0 0 C1 1 2 2 3 3 T 6 3", [](QPainterPath& p) { p.moveTo(0, 0); p.cubicTo(1, 1, 2, 2, 3, 3); p.quadTo(3, 3, 6, 3); }},
        {"M0 0 L10 0 A 5 5 0 0 1 20 0 L 30 0", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); }},
        {"M0 0 L10 0 L10 10 Z m 5 5 l 1 0",
         [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); p.lineTo(10, 10); p.closeSubpath(); p.moveTo(5, 5); p.lineTo(6, 5); }},
        {"M0 0 L10 0 L10 10 Z Z 5 5 L 1 1",
         [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); p.lineTo(10, 10); p.closeSubpath(); p.closeSubpath(); }},
        {"M0 0 L10 0 10", [](QPainterPath& p) { p.moveTo(0, 0); p.lineTo(10, 0); }},
        {"M0 0 C 1 2 3 4 5", [](QPainterPath& p) { p.moveTo(0, 0); }},
        {"M0 0 L 1 K 2 2", [](QPainterPath& p) { p.moveTo(0, 0); }},
        {"", [](QPainterPath&) {}},
        {"M", [](QPainterPath&) {}},
        {"hello, world", [](QPainterPath&) {}},
        {"1e 2e .", [](QPainterPath&) {}},
    };
    for (const PathCase& c : cases) {
        QPainterPath expected;
        c.draw(expected);
        const QPainterPath built = SVGPath::path(QString::fromUtf8(c.text));
        // The text comparison shows where two paths differ; the next one compares the paths
        // themselves.
        EXPECT_EQ(describe(built), describe(expected)) << c.text;
        EXPECT_TRUE(built == expected) << c.text;
    }
}

// Random text from the characters the tokenizer treats specially, plus a few others: the
// parser must end and give a path of finite points.
TEST(VectorPathTest, RandomGarbageEndsWithFinitePoints)
{
    const QString alphabet = QStringLiteral("MmLlHhVvCcSsQqTtZzAaeE0123456789.-+, \t\u00e9\u0663\U0001F600");
    // A fixed seed gives the same 300 texts on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i) {
            const int at = random.bounded(alphabet.size());
            // This picks single UTF-16 units, so the emoji, which takes two, can turn up as half a
            // pair.
            text += alphabet.at(at);
        }
        const QPainterPath built = SVGPath::path(text);
        for (int i = 0; i < built.elementCount(); ++i) {
            const QPainterPath::Element e = built.elementAt(i);
            ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y)) << qPrintable(text);
        }
    }
}

} // namespace
