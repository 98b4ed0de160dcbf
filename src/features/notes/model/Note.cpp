/*
 * Reads notes from JSON or from flat members, writes them back, and picks the line that stands for
 * a note in short views. Both readers share decodeNote(), so the required keys and the fallback
 * stay the same for either source.
 */
#include "features/notes/model/Note.h"

#include "store/coding/JsonCoding.h"
#include "store/coding/TextLines.h"

namespace pellorin {

QString Note::firstLine() const
{
    for (const QStringView line : splitLines(text)) {
        // Blank lines are passed over: a blank line followed by "  Buy milk " gives "Buy milk".
        QString trimmed = trimmedBlanks(line);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

namespace {

// Over a Json object or a FlatObject (a note read straight from the state file).
template <class Object>
Note decodeNote(const Object& value)
{
    Note note;
    note.id = coding::readUuid(coding::required(value, "id"));
    note.text = coding::readString(coding::required(value, "text"));
    note.detail = coding::valueOr(value, "detail", QString(), coding::readString);
    note.createdAt = coding::readDate(coding::required(value, "createdAt"));
    note.updatedAt = coding::readDate(coding::required(value, "updatedAt"));
    return note;
}

} // namespace

Note Note::fromJson(const Json& value)
{
    return decodeNote(coding::object(value));
}

Note Note::fromMembers(const coding::FlatObject& members)
{
    return decodeNote(members);
}

Json Note::toJson() const
{
    Json result = Json::object();
    result["id"] = coding::writeUuid(id);
    result["text"] = coding::writeString(text);
    // Written even when empty, although reading would accept its absence. A new field needs a line
    // here and one in decodeNote().
    result["detail"] = coding::writeString(detail);
    result["createdAt"] = coding::writeDate(createdAt);
    result["updatedAt"] = coding::writeDate(updatedAt);
    return result;
}

} // namespace pellorin
