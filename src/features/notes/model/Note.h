#pragma once

#include "store/coding/Date.h"
#include "store/coding/FlatObject.h"
#include "store/coding/Json.h"

#include <QString>
#include <QUuid>

namespace pellorin {

// A short text with an optional description. Stored newest first.
struct Note {
    QUuid id;
    QString text;
    QString detail; // empty when there is no description
    Date createdAt;
    Date updatedAt;

    // The first line of the text that holds more than blanks, without the blanks around it;
    // empty when there is none.
    QString firstLine() const;

    // "id", "text", "createdAt" and "updatedAt" are required; a missing "detail" reads as empty.
    static Note fromJson(const Json& value);
    // The same from the members of a note read straight from the state file.
    static Note fromMembers(const coding::FlatObject& members);
    // Writes all five keys.
    Json toJson() const;

    bool operator==(const Note&) const = default;
};

} // namespace pellorin
