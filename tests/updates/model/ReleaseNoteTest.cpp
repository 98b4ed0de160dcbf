/*
 * Pins the catalogue of release notes that ReleaseNote::all() returns, and how
 * ReleaseNote::notes() cuts it at a version. The first test fixes order, versions, item counts and
 * some exact wording; the second compares only the versions that come back. A note added to the
 * catalogue changes the expected lists of both.
 */
#include "updates/model/ReleaseNote.h"

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Keeps the order and any duplicates, so comparing the result with a list checks order and count
// too.
QStringList versionsOf(const std::vector<ReleaseNote>& notes)
{
    QStringList versions;
    for (const ReleaseNote& note : notes)
        versions.append(note.version);
    return versions;
}

} // namespace

TEST(ReleaseNoteCatalogue, SevenNotesNewestFirstWithTheirItems)
{
    const std::vector<ReleaseNote>& all = ReleaseNote::all();
    // An assertion that ends the test on failure: the loop below indexes `expected` by the
    // catalogue's size, and later checks reach up to all[6].
    ASSERT_EQ(all.size(), 7u);
    const std::pair<const char*, size_t> expected[] = {{"1.7.1", 4}, {"1.7.0", 4}, {"1.6.1", 3}, {"1.6.0", 4},
                                                       {"1.5.0", 3}, {"1.4.0", 2}, {"1.3.0", 5}};
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].version, QLatin1String(expected[i].first));
        EXPECT_EQ(all[i].items.size(), expected[i].second) << all[i].version.toStdString();
        EXPECT_EQ(all[i].month, QStringLiteral("September 2026"));
        for (const ReleaseNote::Item& item : all[i].items) {
            EXPECT_FALSE(item.symbol.isEmpty());
            // The platform's own words: no Apple names left.
            EXPECT_FALSE(item.detail.contains(QLatin1String("Mac"))) << item.detail.toStdString();
            EXPECT_FALSE(item.detail.contains(QLatin1String("menu bar"))) << item.detail.toStdString();
        }
    }
    // Typographic marks as written.
    EXPECT_EQ(all[1].items[1].detail,
              QStringLiteral("When you copy something, a small \u201cCopied\u201d appears beside the pointer for a moment, "
                             "so you know it landed without looking away."));
    EXPECT_TRUE(all[3].items[2].detail.startsWith(QStringLiteral("Compact, Regular or Wide in Settings \u203a "
                                                                 "Appearance \u2014 the type")));
    EXPECT_TRUE(all[5].items[0].detail.contains(QStringLiteral("Wi\u2011Fi signal flickers.")));
    EXPECT_EQ(all[5].items[1].detail, QStringLiteral("This window, once after each update. Open it again any time from "
                                                     "the tray or Settings \u203a Updates."));
    EXPECT_EQ(all[6].items[0].detail, QStringLiteral("Light, Dark, Flat Black, Flat White, Glass and Flat Glass. Choose "
                                                     "one in Settings \u203a Theme, or let it follow the system."));
    EXPECT_TRUE(all[2].items[2].detail.endsWith(QStringLiteral("Both now hold until somebody has touched the computer.")));
}

TEST(ReleaseNoteCatalogue, NotesUpToAVersion)
{
    // The limit is inclusive and need not be a version in the catalogue. "1.7" counts as 1.7.0, so
    // it takes in 1.7.0 but leaves out 1.7.1; "9.0" gives all seven. "1.2.0", older than the
    // oldest note, gives none, and so does an empty text.
    const struct {
        const char* upTo;
        QStringList versions;
    } cases[] = {
        {"1.6.1", {"1.6.1", "1.6.0", "1.5.0", "1.4.0", "1.3.0"}},
        {"1.2.0", {}},
        {"9.0", {"1.7.1", "1.7.0", "1.6.1", "1.6.0", "1.5.0", "1.4.0", "1.3.0"}},
        {"1.7", {"1.7.0", "1.6.1", "1.6.0", "1.5.0", "1.4.0", "1.3.0"}},
        {"1.3.0", {"1.3.0"}},
        {"", {}},
    };
    // The text streamed at the end names the case that failed, and the remaining cases still run.
    for (const auto& c : cases)
        EXPECT_EQ(versionsOf(ReleaseNote::notes(QLatin1String(c.upTo))), c.versions) << c.upTo;
}
