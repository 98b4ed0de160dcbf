/*
 * Ties each trait to its flag, stored name, shortcut letter and button label. A style is changed
 * by taking the copy that with() returns, and traitNamed() searches the names rawValue() gives, so
 * the two cannot drift apart.
 */
#include "features/stickies/model/StickyStyle.h"

#include <QCoreApplication>

namespace pellorin {

bool StickyStyle::has(Trait trait) const
{
    switch (trait) {
    case Trait::bold:
        return bold;
    case Trait::italic:
        return italic;
    case Trait::underline:
        return underline;
    }
    // Reached only by a value outside the enum; a new trait needs a case in every switch here and
    // a place in `traits`.
    return false;
}

StickyStyle StickyStyle::with(Trait trait, bool on) const
{
    StickyStyle result = *this;
    switch (trait) {
    case Trait::bold:
        result.bold = on;
        break;
    case Trait::italic:
        result.italic = on;
        break;
    case Trait::underline:
        result.underline = on;
        break;
    }
    return result;
}

QString StickyStyle::rawValue(Trait trait)
{
    switch (trait) {
    case Trait::bold:
        return QStringLiteral("bold");
    case Trait::italic:
        return QStringLiteral("italic");
    case Trait::underline:
        return QStringLiteral("underline");
    }
    return {};
}

std::optional<StickyStyle::Trait> StickyStyle::traitNamed(QStringView raw)
{
    // The match is exact and minds case: "bold" gives a trait, "Bold" gives none.
    for (const Trait trait : traits) {
        if (raw == rawValue(trait))
            return trait;
    }
    return std::nullopt;
}

QChar StickyStyle::keyLetter(Trait trait)
{
    switch (trait) {
    case Trait::bold:
        return u'B';
    case Trait::italic:
        return u'I';
    case Trait::underline:
        return u'U';
    }
    return {};
}

QString StickyStyle::label(Trait trait)
{
    switch (trait) {
    case Trait::bold:
        // The shortcut is part of the translated text, not taken from keyLetter(), so a changed
        // key must be changed in both.
        return QCoreApplication::translate("StickyStyle", "Bold Ctrl+B");
    case Trait::italic:
        return QCoreApplication::translate("StickyStyle", "Italic Ctrl+I");
    case Trait::underline:
        return QCoreApplication::translate("StickyStyle", "Underline Ctrl+U");
    }
    return {};
}

} // namespace pellorin
