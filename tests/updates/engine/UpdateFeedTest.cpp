/*
 * Checks that an update feed is read only when a signature over its exact bytes matches the public
 * key, and that a separate archive file is verified against a signature in the same way. Feed
 * tests build a JSON byte string, sign it with a generated key pair and pass feed, signature and
 * public key to parseUpdateFeed. The result is a variant holding either an item or an error, and
 * the error's message tells a bad signature, an unusable key and unreadable content apart. Each
 * test makes its own keys, so the tests share only the constant sample feed.
 */
#include "updates/engine/UpdateFeed.h"

#include "support/ProcessLocale.h"
#include "updates/engine/UpdateTestKeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::UpdateTestKeys;

namespace {

// The two raw literals join into one byte string. Signatures cover these bytes, so a test must
// sign and parse the same string; even a change in spacing would need a new signature.
const QByteArray goodFeed = R"({"version":"1.7.2","build":"43","critical":true,"notes":"<p>Faster</p>",)"
                            R"("url":"https://example.org/pellorin-43.tar.gz","size":1234,"signature":"c2ln"})";

// Gives a null string when the result holds an item. In the table tests below, a feed that is
// wrongly accepted therefore fails the comparison with its non-empty expected message, instead of
// throwing.
QString errorOf(const std::variant<UpdateItem, UpdateError>& result)
{
    const auto* error = std::get_if<UpdateError>(&result);
    return error ? error->message : QString();
}

} // namespace

TEST(UpdateFeed, ReadsASignedFeed)
{
    const UpdateTestKeys keys;
    const auto result = parseUpdateFeed(goodFeed, keys.sign(goodFeed), UpdateSignature(keys.publicKey));
    // Must be a fatal check: std::get below throws if the variant holds an error. The parser's
    // message is printed to show why it refused the feed.
    ASSERT_TRUE(std::holds_alternative<UpdateItem>(result)) << errorOf(result).toStdString();
    const auto& item = std::get<UpdateItem>(result);
    EXPECT_EQ(item.version, "1.7.2");
    EXPECT_EQ(item.build, "43");
    EXPECT_TRUE(item.critical);
    EXPECT_EQ(item.notes, QString("<p>Faster</p>"));
    EXPECT_EQ(item.url, QUrl("https://example.org/pellorin-43.tar.gz"));
    EXPECT_EQ(item.size, 1234);
    // The item keeps its signature as the Base64 text found in the feed, not as decoded bytes.
    EXPECT_EQ(item.signature, "c2ln");
}

TEST(UpdateFeed, OptionalFieldsAndNumericBuild)
{
    const UpdateTestKeys keys;
    // A numeric build comes out as the text "43". An absent "critical" means false, and a null
    // "notes" counts as not given, whereas a "notes" of the wrong type is refused in a later test.
    const QByteArray feed = R"({"version":"1.7.2","build":43,"notes":null,"url":"https://h/a","size":5,"signature":"x"})";
    const auto result = parseUpdateFeed(feed, keys.sign(feed), UpdateSignature(keys.publicKey));
    ASSERT_TRUE(std::holds_alternative<UpdateItem>(result)) << errorOf(result).toStdString();
    EXPECT_EQ(std::get<UpdateItem>(result).build, "43");
    EXPECT_FALSE(std::get<UpdateItem>(result).critical);
    EXPECT_FALSE(std::get<UpdateItem>(result).notes.has_value());
}

TEST(UpdateFeed, NumbersReadTheSameInCommaLocales)
{
    const UpdateTestKeys keys;
    // Both numbers contain a dot. Under a comma locale, a locale-dependent conversion could stop
    // there and read 1.5e3 as 1 instead of 1500.
    const QByteArray feed = R"({"version":"1.7.2","build":43.0,"url":"https://h/a","size":1.5e3,"signature":"x"})";
    for (const char* name : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // Declared inside the loop so that it stays alive through the parse and is destroyed
        // before the next locale is set.
        test::ProcessLocale locale(name);
        PELLORIN_SKIP_WITHOUT_LOCALE(locale, name);
        const auto result = parseUpdateFeed(feed, keys.sign(feed), UpdateSignature(keys.publicKey));
        ASSERT_TRUE(std::holds_alternative<UpdateItem>(result)) << name << ": " << errorOf(result).toStdString();
        EXPECT_EQ(std::get<UpdateItem>(result).build, "43") << name;
        EXPECT_EQ(std::get<UpdateItem>(result).size, 1500) << name;
    }
}

TEST(UpdateFeed, BelievesNothingThatFailsItsSignature)
{
    const UpdateTestKeys keys;
    const UpdateTestKeys otherKeys;
    QByteArray tampered = goodFeed;
    // The quotes in the pattern limit the change to the build field, leaving the 43 in the URL
    // alone. The result is still well-formed JSON, so only the signature can give it away.
    tampered.replace("\"43\"", "\"44\"");
    QByteArray flipped = QByteArray::fromBase64(keys.sign(goodFeed));
    // Decodes first, then flips one bit, so the signature keeps its length and is still valid
    // Base64 once encoded again.
    flipped[0] = char(flipped[0] ^ 1);

    const QString badSignature = "The update feed's signature does not check out.";
    // Unusable keys expect a different message from bad signatures: a missing or 31-byte key is
    // reported as updates not being set up, even though the feed and signature match.
    struct Case {
        const char* name;
        QByteArray feed;
        QByteArray signature;
        QByteArray key;
        QString error;
    } cases[] = {
        {"tampered feed", tampered, keys.sign(goodFeed), keys.publicKey, badSignature},
        {"flipped signature", goodFeed, flipped.toBase64(), keys.publicKey, badSignature},
        {"wrong key", goodFeed, keys.sign(goodFeed), otherKeys.publicKey, badSignature},
        {"signature not Base64", goodFeed, "not base64 !!", keys.publicKey, badSignature},
        {"short signature", goodFeed, QByteArray(10, 'A'), keys.publicKey, badSignature},
        {"empty signature", goodFeed, {}, keys.publicKey, badSignature},
        {"no key", goodFeed, keys.sign(goodFeed), {}, "Updates are not set up for this copy."},
        {"short key", goodFeed, keys.sign(goodFeed), keys.publicKey.left(31), "Updates are not set up for this copy."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(parseUpdateFeed(c.feed, c.signature, UpdateSignature(c.key))), c.error) << c.name;
    // White space around a Base64 signature file is allowed.
    EXPECT_TRUE(std::holds_alternative<UpdateItem>(
        parseUpdateFeed(goodFeed, keys.sign(goodFeed) + "\n", UpdateSignature(keys.publicKey))));
}

TEST(UpdateFeed, RefusesMalformedSignedFeeds)
{
    const UpdateTestKeys keys;
    // Builds the message that names the offending field. Absent, blank and wrongly typed values
    // share it, so the cases below differ only in the field name.
    const auto missing = [](const char* field) {
        return QString("The update feed is not readable: \"%1\" is missing or wrong.").arg(field);
    };
    // The first three feeds fail as a whole: cut-off JSON, an array instead of an object, and no
    // bytes. The others are objects with one bad field each, so the expected message can name only
    // that field.
    struct Case {
        QByteArray feed;
        QString error;
    } cases[] = {
        {"{\"version\":", "The update feed is not readable."},
        {"[1,2]", "The update feed is not readable."},
        {"", "The update feed is not readable."},
        {R"({"build":"43","url":"https://h/a","size":5,"signature":"x"})", missing("version")},
        {R"({"version":" ","build":"43","url":"https://h/a","size":5,"signature":"x"})", missing("version")},
        {R"({"version":"1","url":"https://h/a","size":5,"signature":"x"})", missing("build")},
        {R"({"version":"1","build":4.5,"url":"https://h/a","size":5,"signature":"x"})", missing("build")},
        {R"({"version":"1","build":"4","critical":"yes","url":"https://h/a","size":5,"signature":"x"})", missing("critical")},
        {R"({"version":"1","build":"4","notes":7,"url":"https://h/a","size":5,"signature":"x"})", missing("notes")},
        {R"({"version":"1","build":"4","size":5,"signature":"x"})", missing("url")},
        {R"({"version":"1","build":"4","url":"not a url","size":5,"signature":"x"})", missing("url")},
        {R"({"version":"1","build":"4","url":"https://h/a","signature":"x"})", missing("size")},
        {R"({"version":"1","build":"4","url":"https://h/a","size":"5","signature":"x"})", missing("size")},
        {R"({"version":"1","build":"4","url":"https://h/a","size":-1,"signature":"x"})", missing("size")},
        {R"({"version":"1","build":"4","url":"https://h/a","size":5})", missing("signature")},
        {R"({"version":"1","build":"4","url":"http://h/a","size":5,"signature":"x"})",
            "The update feed names a download that is not over https."},
        {R"({"version":"1","build":"4","url":"file:///etc/passwd","size":5,"signature":"x"})", missing("url")},
    };
    // Each feed is signed with the matching key, even the empty one, so the signature check passes
    // and the error has to come from reading the content.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(parseUpdateFeed(c.feed, keys.sign(c.feed), UpdateSignature(keys.publicKey))), c.error)
            << c.feed.toStdString();
}

TEST(UpdateSignature, ChecksAnArchiveFile)
{
    const UpdateTestKeys keys;
    const UpdateTestKeys otherKeys;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray archive(100000, 'a');
    const QString path = dir.filePath("archive.tar.gz");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    // Closing writes out buffered data, so verifiesFile, which opens the archive by path, sees all
    // 100000 bytes.
    file.close();

    const UpdateSignature key(keys.publicKey);
    EXPECT_TRUE(key.verifiesFile(path, keys.sign(archive)));
    // This signature covers the archive without its last byte, so it would pass only if the check
    // ignored the end of the file.
    EXPECT_FALSE(key.verifiesFile(path, keys.sign(archive.left(99999))));
    EXPECT_FALSE(key.verifiesFile(path, otherKeys.sign(archive)));
    // A file that cannot be opened, like the empty key below, yields false, so callers get a plain
    // refusal in both cases.
    EXPECT_FALSE(key.verifiesFile(dir.filePath("missing"), keys.sign(archive)));
    EXPECT_FALSE(UpdateSignature({}).verifiesFile(path, keys.sign(archive)));
}
