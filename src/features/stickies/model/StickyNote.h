#pragma once

#include "store/coding/Date.h"
#include "store/coding/FlatObject.h"
#include "store/coding/Json.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace pellorin {

// One styled stretch of a sticky's text, `length` UTF-16 code units long.
struct StickyRun {
    std::int64_t length = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // All four keys are required.
    static StickyRun fromJson(const Json& value);
    // The same from the members of a run read straight from the state file.
    static StickyRun fromMembers(const coding::FlatObject& members);
    Json toJson() const;

    bool operator==(const StickyRun&) const = default;
};

// A stretch of a sticky's text with the style it is drawn in; positions in UTF-16 code units.
struct StickySlice {
    qsizetype start = 0;
    qsizetype length = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const StickySlice&) const = default;
};

// A sticky note: plain text with style runs, on one paper of the palette.
struct StickyNote {
    QUuid id;
    QString text;
    // -1 follows the dock's look; 0 to 8 name a paper; any other value is kept as stored
    // and wrapped where it is used.
    std::int64_t colorIndex = 0;
    // Laid end to end from the first code unit of `text`. Shared by copies: a sticky of many runs
    // costs nothing to hand around until one of them changes.
    QList<StickyRun> runs;
    Date createdAt;
    Date updatedAt;

    // The text cut into styled stretches: each run with a positive length in turn, cut at the
    // end of the text, then the rest of the text plain. Runs of length zero or less are skipped.
    std::vector<StickySlice> slices() const;

    // "id", "text", "createdAt" and "updatedAt" are required; "colorIndex" defaults to 0 and is
    // read as stored. Without "runs" the older "bold", "italic" and "underline" keys give one
    // run over the whole text when any of them is true.
    static StickyNote fromJson(const Json& value);
    // The same from the members of a sticky read straight from the state file. When its runs
    // were read straight too, `runs` points to them (they are moved out) and `members` has no
    // "runs"; otherwise it is null.
    static StickyNote fromMembers(const coding::FlatObject& members, QList<StickyRun>* runs);
    Json toJson() const;

    bool operator==(const StickyNote&) const = default;
};

} // namespace pellorin
