/*
 * Works out what the clipboard views show of a copied text. The constructor derives the kind, the
 * one-line form and the character count once from the stored text, so later reads cost nothing,
 * while the age depends on the moment asked about and is computed on each call. Classification and
 * counting both walk the text by grapheme cluster through one helper, so an emoji or an accented
 * letter made of several code units is one character to both.
 */
#include "features/clipboard/model/Clip.h"

#include "base/VisibleText.h"
#include "store/coding/TextLines.h"

#include <QTextBoundaryFinder>

#include <cmath>
#include <utility>

namespace pellorin {

namespace {

// The grapheme clusters of `text`, as views into it.
template <typename Visit>
void forEachCharacter(const QString& text, Visit visit)
{
    // The views passed to `visit` point into `text` and must not outlive it. A visitor stops the
    // walk by returning false; an empty text makes no visit.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (end > start && !visit(QStringView(text).mid(start, end - start)))
            return;
        start = end;
    }
}

// Numeric by the general category of the character's first scalar (Nd, Nl, No): digits of
// any script, circled digits and vulgar fractions.
bool isNumericCharacter(QStringView character)
{
    if (character.isEmpty())
        return false;
    // Decoding to UCS-4 first keeps a digit outside the basic plane, stored as a surrogate pair,
    // from being read as half a character.
    const char32_t first = character.toUcs4().value(0);
    const QChar::Category category = QChar::category(first);
    return category == QChar::Number_DecimalDigit || category == QChar::Number_Letter
        || category == QChar::Number_Other;
}

bool isNumberPunctuation(QStringView character)
{
    static const QString allowed = QStringLiteral(" .,-+$\u20AC\u00A3%()");
    return character.size() == 1 && allowed.contains(character.front());
}

bool isCodeCharacter(QStringView character)
{
    static const QString marks = QStringLiteral("{};<>=()");
    return character.size() == 1 && marks.contains(character.front());
}

} // namespace

const char* label(ClipKind kind)
{
    switch (kind) {
    case ClipKind::link:
        return "Link";
    case ClipKind::code:
        return "Code";
    case ClipKind::number:
        return "Number";
    case ClipKind::text:
        break;
    }
    return "Text";
}

QString symbolName(ClipKind kind)
{
    switch (kind) {
    case ClipKind::link:
        return QStringLiteral("link");
    case ClipKind::code:
        return QStringLiteral("curlybraces");
    case ClipKind::number:
        return QStringLiteral("number");
    case ClipKind::text:
        break;
    }
    return QStringLiteral("text.alignleft");
}

// The last three initialisers read the member text_, not the parameter, which has been moved from
// by then. This relies on text_ being declared before them in the class.
Clip::Clip(QUuid id, QString text, Date copiedAt)
    : id_(id)
    , text_(std::move(text))
    , copiedAt_(copiedAt)
    , kind_(kindOf(text_))
    , oneLine_(oneLineOf(text_))
    , characterCount_(characterCountOf(text_))
{
}

QString Clip::age(Date now) const
{
    return ageText(copiedAt_, now);
}

ClipKind Clip::kindOf(const QString& text)
{
    const QString trimmed = trimmedWhitespaceAndNewlines(text);
    const QString lower = trimmed.toLower();
    // Only the start is tested, so a text that opens with an address and goes on with prose is
    // still a link.
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"))
        || lower.startsWith(QLatin1String("www.")))
        return ClipKind::link;

    bool anyNumeric = false;
    bool allNumberish = true;
    bool anyCodeMark = false;
    forEachCharacter(trimmed, [&](QStringView character) {
        const bool numeric = isNumericCharacter(character);
        anyNumeric = anyNumeric || numeric;
        if (!numeric && !isNumberPunctuation(character))
            allNumberish = false;
        anyCodeMark = anyCodeMark || isCodeCharacter(character);
        return true;
    });
    // Needs a numeric character as well, so an empty text or a lone "-" is not a number. Tested
    // before code because parentheses are in both sets: "(555) 123" is a number, while "f(2)"
    // fails on the "f" and falls through to code.
    if (anyNumeric && allNumberish)
        return ClipKind::number;
    if (anyCodeMark || splitLines(trimmed).size() >= 3)
        return ClipKind::code;
    return ClipKind::text;
}

QString Clip::oneLineOf(const QString& text)
{
    QStringList pieces;
    for (QStringView line : splitLines(text)) {
        QString piece = trimmedBlanks(line);
        if (!piece.isEmpty())
            pieces.append(std::move(piece));
    }
    return visibleText(pieces.join(QLatin1Char(' ')));
}

qsizetype Clip::characterCountOf(const QString& text)
{
    qsizetype count = 0;
    forEachCharacter(text, [&count](QStringView) {
        ++count;
        return true;
    });
    return count;
}

QString Clip::ageText(Date copiedAt, Date now)
{
    const double elapsed = now.secondsSince(copiedAt);
    // A copy time later than `now`, as after the clock is set back, counts as zero seconds and
    // reads "now".
    const std::int64_t s = elapsed > 0 ? static_cast<std::int64_t>(std::floor(elapsed)) : 0;
    if (s < 45)
        return QStringLiteral("now");
    // From 45 to 59 s the division gives 0, which is raised to 1: 50 s reads "1m", and so does 119
    // s.
    if (s < 3600)
        return QString::number(std::max<std::int64_t>(1, s / 60)) + QLatin1Char('m');
    if (s < 86400)
        return QString::number(s / 3600) + QLatin1Char('h');
    return QString::number(s / 86400) + QLatin1Char('d');
}

} // namespace pellorin
