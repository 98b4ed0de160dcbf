/*
 * Fills a default state with one huge sticky and then the notes; ids are fresh on each call, so
 * two results differ in them alone for the same `now`.
 */
#include "HeavyRecordsState.h"

#include <utility>

namespace pellorin::bench {

AppState heavyRecordsState(Date now)
{
    AppState state = AppState::defaultState(now);
    for (const DockCard card : {DockCard::stickies, DockCard::notes, DockCard::calendar})
        state.appearance.hiddenCards.erase(card);

    StickyNote sticky;
    sticky.id = QUuid::createUuid();
    QString line(79, QLatin1Char('w'));
    // Spaces at 4, 10, ... 76 break the line into short words.
    for (qsizetype at = 4; at < line.size(); at += 6)
        line[at] = QLatin1Char(' ');
    line += QLatin1Char('\n');
    constexpr qsizetype kLength = 5'000'000;
    sticky.text.reserve(kLength);
    while (sticky.text.size() < kLength)
        sticky.text += line;
    // 62,500 lines of 80 fill the length exactly, so this cuts only if either number changes.
    sticky.text.truncate(kLength);
    // 100,000 runs cover the text without a gap, and neighbours always differ in both flags.
    for (qsizetype at = 0; at < kLength; at += 50)
        sticky.runs.push_back({50, (at / 50) % 2 == 1, (at / 50) % 2 == 1, false});
    sticky.createdAt = now;
    sticky.updatedAt = now;
    state.stickies.push_back(sticky);
    state.pinnedStickyID = sticky.id;

    state.notes.reserve(100000);
    for (int index = 0; index < 100000; ++index) {
        Note note;
        note.id = QUuid::createUuid();
        note.text = QStringLiteral("Note %1 with a few words to wrap").arg(index);
        note.detail = index % 3 == 0 ? QStringLiteral("A description") : QString();
        // Newest first: note 0 is one minute old, the last 100,000 minutes.
        note.createdAt = now.addingSeconds(-60.0 * (index + 1));
        note.updatedAt = note.createdAt;
        state.notes.push_back(std::move(note));
    }
    return state;
}

} // namespace pellorin::bench
