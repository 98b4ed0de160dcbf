/*
 * Turns path data into a QPainterPath in two passes. The text is first cut whole into command and
 * number tokens, with number text gathered in a pending string until something ends it; a Builder
 * then walks the tokens, one segment or close per step. The command letter stays in force between
 * steps, so bare numbers after a segment repeat it. The current point, the subpath start and the
 * last control points carry over from step to step. A step that cannot go on ends the walk and
 * leaves the path as drawn so far.
 */
#include "flyout/VectorPath.h"

#include <QPointF>
#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>
#include <string>

namespace pellorin::SVGPath {

namespace {

// Judges by the first code point, in any script, so a digit outside ASCII joins the pending text
// too; flushNumber then drops that number whole.
bool isNumberCharacter(QStringView character)
{
    const auto codePoints = character.toUcs4();
    return !codePoints.isEmpty() && QChar::isNumber(codePoints.front());
}

bool isLetterCharacter(QStringView character)
{
    const auto codePoints = character.toUcs4();
    return !codePoints.isEmpty() && QChar::isLetter(codePoints.front());
}

bool endsInExponent(const QString& pending)
{
    return pending.endsWith(u'e') || pending.endsWith(u'E');
}

// The running state of one build.
struct Builder {
    explicit Builder(const std::vector<Token>& list) : tokens(list) {}

    // Held by reference: the token list must outlive the builder, as it does in path().
    const std::vector<Token>& tokens;
    std::size_t next = 0;
    QPainterPath result;
    QPointF current;
    QPointF subpathStart;
    // Both control points are kept in absolute coordinates, whatever the case of the command, and
    // mean something only while their flag is set.
    QPointF lastCubicControl;
    bool previousCubic = false;
    QPointF lastQuadControl;
    bool previousQuad = false;
    // Starting as a move lets text that opens with numbers draw: "10 20 30 40" moves to (10,20),
    // then draws a line to (30,40).
    QString command = QStringLiteral("M");

    // The next `count` tokens as numbers, stepping past them; false (nothing consumed) when
    // fewer than `count` tokens remain or one of them is not a number.
    bool take(std::size_t count, double* values)
    {
        // next is at most the token count here, so the unsigned subtraction cannot wrap.
        if (tokens.size() - next < count)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (tokens[next + i].kind != Token::Kind::number)
                return false;
            values[i] = tokens[next + i].number;
        }
        next += count;
        return true;
    }

    void clearFlags()
    {
        previousCubic = false;
        previousQuad = false;
        lastCubicControl = {};
        lastQuadControl = {};
    }

    void setCubic(QPointF secondControl)
    {
        lastCubicControl = secondControl;
        previousCubic = true;
        previousQuad = false;
        lastQuadControl = {};
    }

    void setQuad(QPointF control)
    {
        lastQuadControl = control;
        previousQuad = true;
        previousCubic = false;
        lastCubicControl = {};
    }

    // One step of the loop; false when the build ends here.
    bool step()
    {
        // Read without a bounds check, so the caller must make sure that a token is left.
        const Token& token = tokens[next];
        if (token.kind == Token::Kind::command) {
            ++next;
            // A close takes no numbers and returns to the subpath's start, from which a relative
            // command that follows is measured. The stored letter matches no drawing branch, so a
            // number right after a close ends the build.
            if (token.command == u"Z" || token.command == u"z") {
                result.closeSubpath();
                current = subpathStart;
                clearFlags();
                command = token.command;
                return true;
            }
            command = token.command;
        }
        const bool relative = command.size() == 1 && command.at(0).isLower();
        const QString name = command.toUpper();
        const QPointF origin = relative ? current : QPointF();
        // origin is a copy made before current moves, so the control points and the end point of a
        // relative segment all count from the segment's start.
        auto point = [&](double x, double y) { return origin + QPointF(x, y); };
        double v[6] = {};
        if (name == u"M") {
            if (!take(2, v))
                return false;
            current = point(v[0], v[1]);
            subpathStart = current;
            result.moveTo(current);
            clearFlags();
            // Further pairs after a move are lines of the same case: from (0,0), "m 1 1 2 2" moves
            // to (1,1) and draws to (3,3).
            command = relative ? QStringLiteral("l") : QStringLiteral("L");
        } else if (name == u"L") {
            if (!take(2, v))
                return false;
            current = point(v[0], v[1]);
            result.lineTo(current);
            clearFlags();
        } else if (name == u"H") {
            if (!take(1, v))
                return false;
            // y comes from current, not origin, because origin is zero for an absolute command.
            current = QPointF(origin.x() + v[0], current.y());
            result.lineTo(current);
            clearFlags();
        } else if (name == u"V") {
            if (!take(1, v))
                return false;
            current = QPointF(current.x(), origin.y() + v[0]);
            result.lineTo(current);
            clearFlags();
        } else if (name == u"C") {
            if (!take(6, v))
                return false;
            const QPointF second = point(v[2], v[3]);
            current = point(v[4], v[5]);
            result.cubicTo(point(v[0], v[1]), second, current);
            setCubic(second);
        } else if (name == u"S") {
            if (!take(4, v))
                return false;
            // Mirrors the last cubic control about the current point: at (10,10) with a control of
            // (8,6) the new one is (12,14). This must run before current moves to the segment's
            // end.
            const QPointF first = previousCubic ? 2 * current - lastCubicControl : current;
            const QPointF second = point(v[0], v[1]);
            current = point(v[2], v[3]);
            result.cubicTo(first, second, current);
            setCubic(second);
        } else if (name == u"Q") {
            if (!take(4, v))
                return false;
            const QPointF control = point(v[0], v[1]);
            current = point(v[2], v[3]);
            result.quadTo(control, current);
            setQuad(control);
        } else if (name == u"T") {
            if (!take(2, v))
                return false;
            // setQuad stores the mirrored control in turn, so in a chain of T commands each
            // mirrors the one before it.
            const QPointF control = previousQuad ? 2 * current - lastQuadControl : current;
            current = point(v[0], v[1]);
            result.quadTo(control, current);
            setQuad(control);
        } else {
            // An unknown letter, or numbers after a close.
            return false;
        }
        return true;
    }
};

} // namespace

void flushNumber(QString& pending, std::vector<Token>& tokens)
{
    if (pending.isEmpty())
        return;
    // Only ASCII text can read as a number; from_chars takes no leading "+".
    std::string text = pending.toStdString();
    bool ascii = true;
    for (const QChar c : pending)
        ascii = ascii && c.unicode() < 0x80;
    pending.clear();
    if (!ascii)
        return;
    std::size_t begin = 0;
    // A lone "+" or a doubled sign keeps its plus and so fails to parse below.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        begin = 1;
    double value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Out of range (beyond the finite doubles, or below the smallest) counts as unreadable.
    if (error == std::errc() && end == last && std::isfinite(value))
        tokens.push_back(Token::makeNumber(value));
}

std::vector<Token> tokenize(QStringView text)
{
    std::vector<Token> tokens;
    QString pending;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), static_cast<int>(text.size()));
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1 && start < text.size(); end = finder.toNextBoundary()) {
        const QStringView character = text.mid(start, end - start);
        start = end;
        // Tested before the letters so that an exponent mark stays in its number instead of
        // becoming a command.
        if (character == u"e" || character == u"E" || isNumberCharacter(character)) {
            pending += character;
        } else if (isLetterCharacter(character)) {
            flushNumber(pending, tokens);
            tokens.push_back(Token::makeCommand(character.toString()));
        } else if (character == u"-" || character == u"+") {
            // A sign starts a new number unless it belongs to an exponent: "10-5" gives 10 and -5,
            // while "1e-5" stays one number.
            if (!pending.isEmpty() && !endsInExponent(pending))
                flushNumber(pending, tokens);
            pending += character;
        } else if (character == u".") {
            // A second point, or one after an exponent, starts a new number: "1.5.25" gives 1.5
            // and 0.25.
            if (pending.contains(u'.') || pending.contains(u'e') || pending.contains(u'E'))
                flushNumber(pending, tokens);
            pending += character;
        } else {
            flushNumber(pending, tokens);
        }
    }
    // The text may end in a number with no separator after it.
    flushNumber(pending, tokens);
    return tokens;
}

QPainterPath path(QStringView text)
{
    const std::vector<Token> tokens = tokenize(text);
    Builder builder(tokens);
    // A step that returns true has consumed at least one token, so the loop ends.
    while (builder.next < tokens.size() && builder.step()) {
    }
    return builder.result;
}

} // namespace pellorin::SVGPath
