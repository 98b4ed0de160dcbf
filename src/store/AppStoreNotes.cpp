// Notes (newest first) and sticky notes (in order of creation, one of them on the dock).

#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "store/model/StickyPalette.h"

#include <algorithm>

namespace pellorin {

namespace {

// The first item with the id, or the end.
template <class Items>
auto findById(Items& items, const QUuid& id)
{
    // The iterator's constness follows the list passed in: read-only for `state_.stickies` in a
    // const method, writable for the state inside a change.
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
    // `previous` + 1 can land one past the last paper, so the sum is wrapped again on return. In
    // the overflow case `previous` is wrapped first, which leaves room to add 1.
    std::int64_t next = 0;
    // A stored index may stand at the top of the range; the remainder is the same either way.
    if (__builtin_add_overflow(previous, 1, &next))
        next = StickyPalette::wrapColorIndex(previous) + 1;
    return StickyPalette::wrapColorIndex(next);
}

} // namespace

// The notes change where they stand: a heavy user's list is neither copied nor compared at
// each key typed into one note.
void AppStore::addNote(const QString& text, const QString& detail)
{
    // Text that is blank after trimming adds nothing, even when a detail is given.
    const QString trimmedText = text.trimmed();
    if (trimmedText.isEmpty())
        return;
    const QString trimmedDetail = detail.trimmed();
    applyKnownChange(NotesChange::replaced, [&](AppState& state, Date now) {
        Note note;
        note.id = makeUuid();
        note.text = trimmedText;
        note.detail = trimmedDetail;
        note.createdAt = now;
        note.updatedAt = now;
        // Inserting at the front keeps the newest first but moves every other note down one place,
        // so a position held from before now names a different note.
        state.notes.insert(state.notes.begin(), std::move(note));
    });
}

// Finds a note by trying the position of the last search first, so repeated edits of one note skip
// the scan. The hint is never reset when the list changes; checking both its range and the id
// makes a stale one cost only a new search.
std::optional<std::size_t> AppStore::noteIndex(const QUuid& id)
{
    const std::vector<Note>& notes = state_.notes;
    if (noteHint_ < notes.size() && notes[noteHint_].id == id)
        return noteHint_;
    const auto found = findById(notes, id);
    if (found == notes.end())
        return std::nullopt;
    noteHint_ = static_cast<std::size_t>(found - notes.begin());
    return noteHint_;
}

void AppStore::updateNote(const QUuid& id, std::optional<QString> text, std::optional<QString> detail)
{
    const std::optional<std::size_t> index = noteIndex(id);
    if (!index)
        return;
    const Note& found = state_.notes[*index];
    // An absent value means the field stays as it is. Unlike in `addNote`, the text is compared
    // and stored untrimmed, and may be empty.
    const bool textChanges = text && *text != found.text;
    const bool detailChanges = detail && *detail != found.detail;
    if (!textChanges && !detailChanges)
        return;
    // `NotesChange::edited` does not say which note changed, so the position is recorded before
    // the change is applied.
    editedNote_ = *index;
    applyKnownChange(NotesChange::edited, [&](AppState& state, Date now) {
        Note& note = state.notes[*index];
        if (text)
            note.text = std::move(*text);
        if (detail)
            note.detail = std::move(*detail);
        note.updatedAt = now;
    });
}

void AppStore::deleteNote(const QUuid& id)
{
    if (!noteIndex(id))
        return;
    applyKnownChange(NotesChange::replaced, [&](AppState& state, Date) { removeId(state.notes, id); });
}

// The pinned sticky wins even when its text is empty. With no pin, or one that matches no sticky,
// the latest updated sticky with text is taken, or null if there is none. The pointer goes into
// `state_.stickies` and must not be kept across a change to that list.
const StickyNote* AppStore::dockSticky() const
{
    if (state_.pinnedStickyID) {
        const auto pinned = findById(state_.stickies, *state_.pinnedStickyID);
        if (pinned != state_.stickies.end())
            return &*pinned;
    }
    const StickyNote* latest = nullptr;
    for (const StickyNote& sticky : state_.stickies) {
        // On equal times the later entry wins: with updates at 5, 9 and 9, the third sticky is
        // chosen.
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
    // Empty text is accepted here, so a blank sticky can be created and then filled in.
    sticky.text = text.trimmed();
    sticky.colorIndex = StickyPalette::wrapColorIndex(chosen);
    applyChange([&](AppState& state, Date now) {
        sticky.createdAt = now;
        sticky.updatedAt = now;
        // A new sticky takes over the pin, which puts it on the dock even while it is blank.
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
    // Wrapped before comparing, so an index that wraps to the stored colour does not count as a
    // change.
    if (colorIndex)
        colorIndex = StickyPalette::wrapColorIndex(*colorIndex);
    const bool changes = (text && *text != found->text) || (colorIndex && *colorIndex != found->colorIndex)
        || (runs && *runs != found->runs);
    if (!changes)
        return;
    // Written at each key of the sticky editor: a long sticky beside many notes would copy them
    // all at every key.
    applyKnownChange(NotesChange::unchanged, [&](AppState& state, Date now) {
        // Searched again because `found` is read-only; the check above ensures there is a match to
        // dereference.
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
        // The pin is cleared in the same change, so it does not outlive its sticky.
        if (state.pinnedStickyID == id)
            state.pinnedStickyID.reset();
    });
}

void AppStore::togglePinnedSticky(const QUuid& id)
{
    if (!containsId(state_.stickies, id))
        return;
    // There is a single pin, so pinning one sticky replaces another. Unpinning hands the dock back
    // to the fallback in `dockSticky`, which may pick the same sticky again; `updatedAt` is
    // untouched.
    applyChange([&](AppState& state, Date) {
        if (state.pinnedStickyID == id)
            state.pinnedStickyID.reset();
        else
            state.pinnedStickyID = id;
    });
}

} // namespace pellorin
