#pragma once

#include <QString>

#include <vector>

namespace pellorin {

// What one version brought, as the What's New panel lists it: built into the program, newest
// version first.
struct ReleaseNote {
    struct Item {
        // The symbol drawn beside the item (a name SymbolIcon knows).
        QString symbol;
        QString title;
        QString detail;

        bool operator==(const Item&) const = default;
    };

    // A dotted version, "1.7.1".
    QString version;
    // The month of the release, as text.
    QString month;
    std::vector<Item> items;

    bool operator==(const ReleaseNote&) const = default;

    // The catalogue, newest first; made once, on first use.
    static const std::vector<ReleaseNote>& all();
    // The entries of the catalogue not newer than `version`, newest first.
    static std::vector<ReleaseNote> notes(const QString& upTo);
};

} // namespace pellorin
