#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace pellorin {

// The three character traits of a sticky's text, as the editor shows them for the selection
// or for the next typed characters.
struct StickyStyle {
    // In this order; stored by name, "bold", "italic" and "underline".
    enum class Trait { bold, italic, underline };
    static constexpr std::array<Trait, 3> traits{Trait::bold, Trait::italic, Trait::underline};

    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool has(Trait trait) const;
    // This style with `trait` set to `on`; the other two stay.
    StickyStyle with(Trait trait, bool on) const;
    bool isPlain() const { return !bold && !italic && !underline; }

    // "bold", "italic", "underline"; a text naming none of them gives no trait.
    static QString rawValue(Trait trait);
    static std::optional<Trait> traitNamed(QStringView raw);
    // The key that toggles the trait with Ctrl: B, I or U.
    static QChar keyLetter(Trait trait);
    // The help label of the trait's button: its name, a blank and the shortcut ("Bold Ctrl+B").
    static QString label(Trait trait);

    bool operator==(const StickyStyle&) const = default;
};

} // namespace pellorin
