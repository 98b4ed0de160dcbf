/*
 * Checks how a note is read from JSON, written back and reduced to its first line. Most tests
 * start from one complete sample object, spoil or extend a copy of it, and expect either the same
 * note or a DecodingError.
 */
#include "features/notes/model/Note.h"

#include "store/coding/Json.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

Json sampleNote()
{
    // In a raw string the \n stays a backslash and a letter; the JSON parser turns it into the
    // line break the tests expect.
    return parseJson(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "text": "milk\neggs", "detail": "shop",
                        "createdAt": "2026-03-01T14:00:00Z", "updatedAt": "2026-03-02T09:30:00Z"})");
}

} // namespace

TEST(Note, RoundTripsThroughTheFile)
{
    const Note note = Note::fromJson(sampleNote());
    EXPECT_EQ(note.text, "milk\neggs");
    EXPECT_EQ(note.detail, "shop");
    EXPECT_EQ(note.updatedAt, *Date::fromIsoText("2026-03-02T09:30:00Z"));
    EXPECT_EQ(Note::fromJson(parseJson(dumpJson(note.toJson()))), note);
    // Equality with the sample also fixes the written form: the id in capitals, the times in whole
    // seconds ending in Z.
    EXPECT_EQ(note.toJson(), sampleNote());
}

TEST(Note, DetailIsOptionalAndAlwaysWritten)
{
    for (const char* detail : {"absent", "null"}) {
        Json value = sampleNote();
        // Erasing drops the key, while null keeps it without a value; both must read as empty and
        // be written as "".
        if (std::string(detail) == "absent")
            value.erase("detail");
        else
            value["detail"] = nullptr;
        const Note note = Note::fromJson(value);
        EXPECT_TRUE(note.detail.isEmpty()) << detail;
        EXPECT_EQ(note.toJson()["detail"], "") << detail;
    }
    Json mistyped = sampleNote();
    mistyped["detail"] = 3;
    EXPECT_THROW(Note::fromJson(mistyped), DecodingError);
}

TEST(Note, RequiredKeysMustBePresentAndTyped)
{
    for (const char* key : {"id", "text", "createdAt", "updatedAt"}) {
        Json missing = sampleNote();
        missing.erase(key);
        EXPECT_THROW(Note::fromJson(missing), DecodingError) << key;
        Json null = sampleNote();
        // Null is refused here, unlike for the detail.
        null[key] = nullptr;
        EXPECT_THROW(Note::fromJson(null), DecodingError) << key;
        Json mistyped = sampleNote();
        mistyped[key] = 42;
        EXPECT_THROW(Note::fromJson(mistyped), DecodingError) << key;
    }
    Json badId = sampleNote();
    badId["id"] = "not-a-uuid";
    // The type is right, but the string does not parse as an id.
    EXPECT_THROW(Note::fromJson(badId), DecodingError);
    EXPECT_THROW(Note::fromJson(Json::array()), DecodingError);
}

TEST(Note, OtherKeysAreIgnored)
{
    Json value = sampleNote();
    value["pinned"] = true;
    // The unknown key is dropped, not carried through to the written object.
    EXPECT_EQ(Note::fromJson(value).toJson(), sampleNote());
}

TEST(Note, FirstLineIsTheFirstLineWithMoreThanBlanks)
{
    struct Case {
        QString text;
        QString expected;
    };
    // In the third case the empty line and the line of two spaces are passed over, and the tab and
    // spaces around "indented words" are trimmed. Wide and no-break spaces count as blanks too, as
    // does the carriage return of a Windows line end.
    const std::vector<Case> cases{
        {"", ""},
        {"Buy milk", "Buy milk"},
        {"\n  \n\t  indented words  \nsecond", "indented words"},
        {"\n \n\t\n", ""},
        {QString::fromUtf16(u"\u00A0\u2003wide\u3000\r\nnext"), "wide"},
        {"first\r\nsecond", "first"},
    };
    for (const Case& test : cases) {
        Note note;
        note.text = test.text;
        EXPECT_EQ(note.firstLine(), test.expected) << test.text.toStdString();
    }
}
