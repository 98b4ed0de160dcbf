// Notes (newest first) and sticky notes (in order of creation, one of them on the dock).

#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>

namespace pellorin {

namespace {

// The first item with the id, or the end.
template <class Items>
auto findById(Items& items, const QUuid& id)
{
    return std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
}

template <class Item>
bool containsId(const std::vector<Item>& items, const QUuid& id)
{
    return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
}

template <class Item>
void removeId(std::vector<Item>& items, const QUuid& id)
{
    std::erase_if(items, [&](const Item& item) { return item.id == id; });
}

// The paper after `previous`, wrapped into the palette; -1 (the dock's look) is followed by 0.
std::int64_t nextColorIndex(std::int64_t previous)
{
    std::int64_t next = 0;
    // A stored index may stand at the top of the range; the remainder is the same either way.
    if (__builtin_add_overflow(previous, 1, &next))
        next = StickyNote::wrapColorIndex(previous) + 1;
    return StickyNote::wrapColorIndex(next);
}

} // namespace

void AppStore::addNote(const QString& text, const QString& detail)
{
    const QString trimmedText = text.trimmed();
    if (trimmedText.isEmpty())
        return;
    const QString trimmedDetail = detail.trimmed();
    applyChange([&](AppState& state, Date now) {
        Note note;
        note.id = makeUuid();
        note.text = trimmedText;
        note.detail = trimmedDetail;
        note.createdAt = now;
        note.updatedAt = now;
        state.notes.insert(state.notes.begin(), std::move(note));
    });
}

void AppStore::updateNote(const QUuid& id, std::optional<QString> text, std::optional<QString> detail)
{
    const auto found = findById(state_.notes, id);
    if (found == state_.notes.end())
        return;
    const bool textChanges = text && *text != found->text;
    const bool detailChanges = detail && *detail != found->detail;
    if (!textChanges && !detailChanges)
        return;
    applyChange([&](AppState& state, Date now) {
        Note& note = *findById(state.notes, id);
        if (text)
            note.text = *text;
        if (detail)
            note.detail = *detail;
        note.updatedAt = now;
    });
}

void AppStore::deleteNote(const QUuid& id)
{
    if (!containsId(state_.notes, id))
        return;
    applyChange([&](AppState& state, Date) { removeId(state.notes, id); });
}

const StickyNote* AppStore::dockSticky() const
{
    if (state_.pinnedStickyID) {
        const auto pinned = findById(state_.stickies, *state_.pinnedStickyID);
        if (pinned != state_.stickies.end())
            return &*pinned;
    }
    const StickyNote* latest = nullptr;
    for (const StickyNote& sticky : state_.stickies) {
        if (!sticky.text.isEmpty() && (!latest || sticky.updatedAt >= latest->updatedAt))
            latest = &sticky;
    }
    return latest;
}

QUuid AppStore::addSticky(const QString& text, std::optional<std::int64_t> colorIndex)
{
    std::int64_t chosen = 0;
    if (colorIndex)
        chosen = *colorIndex;
    else if (!state_.stickies.empty())
        chosen = nextColorIndex(state_.stickies.back().colorIndex);
    StickyNote sticky;
    sticky.id = makeUuid();
    sticky.text = text.trimmed();
    sticky.colorIndex = StickyNote::wrapColorIndex(chosen);
    applyChange([&](AppState& state, Date now) {
        sticky.createdAt = now;
        sticky.updatedAt = now;
        state.pinnedStickyID = sticky.id;
        state.stickies.push_back(sticky);
    });
    return sticky.id;
}

void AppStore::updateSticky(const QUuid& id, std::optional<QString> text, std::optional<std::int64_t> colorIndex,
                            std::optional<QList<StickyRun>> runs)
{
    const auto found = findById(state_.stickies, id);
    if (found == state_.stickies.end())
        return;
    if (colorIndex)
        colorIndex = StickyNote::wrapColorIndex(*colorIndex);
    const bool changes = (text && *text != found->text) || (colorIndex && *colorIndex != found->colorIndex)
        || (runs && *runs != found->runs);
    if (!changes)
        return;
    // Written at each key of the sticky editor: a long sticky beside many notes would copy them
    // all at every key.
    applyKnownChange([&](AppState& state, Date now) {
        StickyNote& sticky = *findById(state.stickies, id);
        if (text)
            sticky.text = std::move(*text);
        if (colorIndex)
            sticky.colorIndex = *colorIndex;
        if (runs)
            sticky.runs = std::move(*runs);
        sticky.updatedAt = now;
    });
}

void AppStore::deleteSticky(const QUuid& id)
{
    if (!containsId(state_.stickies, id))
        return;
    applyChange([&](AppState& state, Date) {
        removeId(state.stickies, id);
        if (state.pinnedStickyID == id)
            state.pinnedStickyID.reset();
    });
}

void AppStore::togglePinnedSticky(const QUuid& id)
{
    if (!containsId(state_.stickies, id))
        return;
    applyChange([&](AppState& state, Date) {
        if (state.pinnedStickyID == id)
            state.pinnedStickyID.reset();
        else
            state.pinnedStickyID = id;
    });
}

} // namespace pellorin
