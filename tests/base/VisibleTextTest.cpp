/*
 * Runs each sample string through visibleText, which keeps tabs and line breaks, and visibleLine,
 * which replaces those too so the result stays on one line. Both are checked against the same
 * table.
 */
#include "base/VisibleText.h"

#include <gtest/gtest.h>

using namespace pellorin;

TEST(VisibleText, ControlCharactersShowAsPlaceholders)
{
    // A control code below 0x20 is replaced by U+2400 plus the code: ESC, 0x1B, gives U+241B, and
    // a tab, 0x09, gives U+2409 in the one-line form. DEL, 0x7F, doesn't fit that sum and has its
    // own sign, U+2421.
    const struct {
        QString from;
        QString text; // lines kept
        QString line; // one line
    } cases[] = {
        {QStringLiteral("plain caf\u00e9 \U0001F600"), QStringLiteral("plain caf\u00e9 \U0001F600"),
         QStringLiteral("plain caf\u00e9 \U0001F600")},
        {QStringLiteral("\x1b[31mred\x1b[0m"), QStringLiteral("\u241B[31mred\u241B[0m"), QStringLiteral("\u241B[31mred\u241B[0m")},
        {QString(3, QChar(0)), QString(3, QChar(0x2400)), QString(3, QChar(0x2400))},
        {QStringLiteral("bell\a del\x7f"), QStringLiteral("bell\u2407 del\u2421"), QStringLiteral("bell\u2407 del\u2421")},
        {QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc"), QStringLiteral("a\u2409b\u240D\u240Ac")},
        {QStringLiteral("\x0b\x0c\x1f"), QStringLiteral("\u240B\u240C\u241F"), QStringLiteral("\u240B\u240C\u241F")},
        // C1 controls (NEL and CSI among them); the first character past them stays.
        {QStringLiteral("\u0080\u0085\u009b\u009f\u00a0"), QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\u00a0"),
         QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD\u00a0")},
        // Invalid UTF-8 read before stays as its replacement character.
        {QString::fromUtf8("bad\xff"), QStringLiteral("bad\uFFFD"), QStringLiteral("bad\uFFFD")},
        {QString(), QString(), QString()},
    };
    // The source string goes into the failure message, since the rows have no names.
    for (const auto& c : cases) {
        EXPECT_EQ(visibleText(c.from), c.text) << c.from.toStdString();
        EXPECT_EQ(visibleLine(c.from), c.line) << c.from.toStdString();
    }
}
