/*
 * Reads and writes stickies and their runs as JSON, and cuts a sticky's text into styled slices.
 * Reading from a Json object and from flat members goes through the same templates, so both ask
 * for the same keys and use the same defaults. Run lengths are taken as stored, and slices() copes
 * with those that do not fit the text. Writing puts out "runs" even when there are none, so a
 * sticky read from the older whole-text keys is written back in the newer form.
 */
#include "features/stickies/model/StickyNote.h"

#include "store/coding/JsonCoding.h"

#include <algorithm>

namespace pellorin {

namespace {

// Over a Json object or a FlatObject (a run read straight from the state file).
template <class Object>
StickyRun decodeRun(const Object& value)
{
    StickyRun run;
    run.length = coding::readInt64(coding::required(value, "length"));
    run.bold = coding::readBool(coding::required(value, "bold"));
    run.italic = coding::readBool(coding::required(value, "italic"));
    run.underline = coding::readBool(coding::required(value, "underline"));
    return run;
}

} // namespace

StickyRun StickyRun::fromJson(const Json& value)
{
    return decodeRun(coding::object(value));
}

StickyRun StickyRun::fromMembers(const coding::FlatObject& members)
{
    return decodeRun(members);
}

Json StickyRun::toJson() const
{
    Json result = Json::object();
    result["length"] = length;
    result["bold"] = bold;
    result["italic"] = italic;
    result["underline"] = underline;
    return result;
}

// For a text of 10 units and runs of 4, 0 and 20, the slices are 4 from 0 and 6 from 4: the empty
// run is skipped and the last one cut. An empty text gives no slices.
std::vector<StickySlice> StickyNote::slices() const
{
    std::vector<StickySlice> result;
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (const StickyRun& run : runs) {
        if (run.length < 1)
            continue;
        // The run is cut to what is left of the text while still in 64 bits, before it is added to
        // `start`, so a huge stored length cannot overflow the sum.
        const qsizetype end = start + static_cast<qsizetype>(std::min<std::int64_t>(run.length, size - start));
        if (end <= start)
            break;
        result.push_back({start, end - start, run.bold, run.italic, run.underline});
        start = end;
    }
    if (start < size)
        result.push_back({start, size - start, false, false, false});
    return result;
}

namespace {

// Over a Json object or a FlatObject (a sticky read straight from the state file); `runs` are
// the runs when they were read already, or null.
template <class Object>
StickyNote decodeSticky(const Object& value, QList<StickyRun>* runs)
{
    StickyNote note;
    note.id = coding::readUuid(coding::required(value, "id"));
    note.text = coding::readString(coding::required(value, "text"));
    note.colorIndex = coding::valueOr(value, "colorIndex", std::int64_t(0), coding::readInt64);
    // Runs that were read already win, and the caller's list is moved from.
    if (runs) {
        note.runs = std::move(*runs);
    } else if (const Json* written = coding::member(value, "runs")) {
        // A "runs" of another type fails the whole sticky instead of falling back to the older
        // keys.
        if (!written->is_array())
            throw DecodingError("expected an array");
        note.runs.reserve(static_cast<qsizetype>(written->size()));
        for (const Json& run : *written)
            note.runs.push_back(StickyRun::fromJson(run));
    } else {
        // The length counts UTF-16 code units, as runs do. A plain sticky gets no run, since
        // slices() gives uncovered text as plain anyway.
        StickyRun whole;
        whole.length = note.text.size();
        whole.bold = coding::valueOr(value, "bold", false, coding::readBool);
        whole.italic = coding::valueOr(value, "italic", false, coding::readBool);
        whole.underline = coding::valueOr(value, "underline", false, coding::readBool);
        if (whole.bold || whole.italic || whole.underline)
            note.runs.push_back(whole);
    }
    note.createdAt = coding::readDate(coding::required(value, "createdAt"));
    note.updatedAt = coding::readDate(coding::required(value, "updatedAt"));
    return note;
}

} // namespace

StickyNote StickyNote::fromJson(const Json& value)
{
    return decodeSticky(coding::object(value), nullptr);
}

StickyNote StickyNote::fromMembers(const coding::FlatObject& members, QList<StickyRun>* runs)
{
    return decodeSticky(members, runs);
}

Json StickyNote::toJson() const
{
    Json result = Json::object();
    result["id"] = coding::writeUuid(id);
    result["text"] = coding::writeString(text);
    result["colorIndex"] = colorIndex;
    Json written = Json::array();
    for (const StickyRun& run : runs)
        written.push_back(run.toJson());
    result["runs"] = std::move(written);
    result["createdAt"] = coding::writeDate(createdAt);
    result["updatedAt"] = coding::writeDate(updatedAt);
    return result;
}

} // namespace pellorin
