/*
 * Gives cards their titles, pairs them with flyouts and puts card lists in order. The pairing goes
 * through the shared names, and a compile-time check backs the unchecked lookups in both
 * directions.
 */
#include "store/model/DockCard.h"

#include <QtGlobal>

#include <cstddef>

namespace pellorin {

namespace {

// Finding each card's name among the flyouts covers one direction. As the names are distinct,
// equal counts then leave no flyout without a card.
constexpr bool everyCardHasAFlyout()
{
    for (const DockCard card : allCases<DockCard>()) {
        if (!enumFromRaw<FlyoutKind>(rawValue(card)))
            return false;
    }
    return enumCaseCount<DockCard>() == enumCaseCount<FlyoutKind>();
}
static_assert(everyCardHasAFlyout(), "cards and flyouts must have the same names");

} // namespace

QString title(DockCard card)
{
    switch (card) {
    case DockCard::focus:
        return QStringLiteral("Focus timer");
    case DockCard::clock:
        return QStringLiteral("Digital clock");
    case DockCard::analogClock:
        return QStringLiteral("Analog clock");
    case DockCard::battery:
        return QStringLiteral("Battery");
    case DockCard::status:
        return QStringLiteral("Status");
    case DockCard::weather:
        return QStringLiteral("Weather");
    case DockCard::calendar:
        return QStringLiteral("Up Next");
    case DockCard::worldClock:
        return QStringLiteral("World Clock");
    case DockCard::system:
        return QStringLiteral("System");
    case DockCard::habits:
        return QStringLiteral("Habits");
    case DockCard::hydration:
        return QStringLiteral("Hydration");
    case DockCard::notes:
        return QStringLiteral("Notes");
    case DockCard::stickies:
        return QStringLiteral("Stickies");
    case DockCard::assets:
        return QStringLiteral("Assets");
    case DockCard::expenses:
        return QStringLiteral("Expenses");
    case DockCard::privacy:
        return QStringLiteral("Blur screen");
    case DockCard::clipboard:
        return QStringLiteral("Clipboard");
    }
    Q_UNREACHABLE();
    return {};
}

FlyoutKind flyoutKind(DockCard card)
{
    // Dereferenced without a test: the static_assert above stops the build if a name has no match.
    // dockCard relies on it too.
    return *enumFromRaw<FlyoutKind>(rawValue(card));
}

DockCard dockCard(FlyoutKind kind)
{
    return *enumFromRaw<DockCard>(rawValue(kind));
}

std::vector<DockCard> defaultCardOrder()
{
    const auto cards = allCases<DockCard>();
    return {cards.begin(), cards.end()};
}

std::vector<DockCard> normalizedOrder(const std::vector<DockCard>& cards)
{
    // Indexed by the enum's value, which works while the cases number from 0 without gaps; at()
    // throws on an index outside the array.
    std::array<bool, enumCaseCount<DockCard>()> seen{};
    std::vector<DockCard> result;
    result.reserve(seen.size());
    const auto take = [&](DockCard card) {
        bool& taken = seen.at(static_cast<std::size_t>(card));
        if (!taken) {
            taken = true;
            result.push_back(card);
        }
    };
    // The given cards go first so their order wins: {clock, clock, focus} becomes clock, focus,
    // then analogClock, battery and the rest, 17 in all.
    for (const DockCard card : cards)
        take(card);
    for (const DockCard card : allCases<DockCard>())
        take(card);
    return result;
}

} // namespace pellorin
