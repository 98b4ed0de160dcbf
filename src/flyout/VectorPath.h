#pragma once

#include <QPainterPath>
#include <QString>
#include <QStringView>

#include <vector>

// Glyph outlines from path data in the notation of the "d" attribute of a vector path:
// move, line, horizontal, vertical, cubic, smooth cubic, quadratic, smooth quadratic and
// close commands, absolute (upper case) and relative (lower case). Nothing else is known.
//
// Malformed text is never an error: parsing stops at the first thing it cannot use and the
// path built up to there is the result. Pure functions; safe on any thread.
namespace pellorin::SVGPath {

// One lexical item: a command letter as written (case kept; any letter other than "e" and
// "E", which the builder may not know) or a number.
struct Token {
    enum class Kind { command, number };

    Kind kind = Kind::number;
    QString command; // one user-perceived character; empty for a number
    double number = 0;

    static Token makeCommand(QString letter) { return {Kind::command, std::move(letter), 0}; }
    static Token makeNumber(double value) { return {Kind::number, {}, value}; }

    bool operator==(const Token&) const = default;
};

// The path the text draws, in the text's own coordinates (no scaling, flipping or fitting).
QPainterPath path(QStringView text);

// The tokens of the text, in order. Numbers that do not read as a whole are dropped.
std::vector<Token> tokenize(QStringView text);

// Appends `pending` to `tokens` as a number when the whole text reads as a finite decimal
// number (an optional sign, digits with an optional point, an optional exponent), and
// empties `pending` in every case.
void flushNumber(QString& pending, std::vector<Token>& tokens);

} // namespace pellorin::SVGPath
