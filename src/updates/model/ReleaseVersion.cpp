/*
 * Turns each dotted version into a list of numbers and compares the lists from the left, where the
 * first difference decides. Text that cannot be read becomes 0 instead of an error, so a
 * comparison always gives an answer.
 */
#include "updates/model/ReleaseVersion.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace pellorin {

namespace {

// A base-ten whole number with an optional leading sign; anything else, including a
// number out of the 64-bit range, counts as 0.
std::int64_t pieceNumber(const QString& piece)
{
    const std::string text = piece.toStdString();
    std::size_t start = 0;
    if (!text.empty() && text.front() == '+')
        start = 1;
    const char* begin = text.data() + start;
    const char* end = text.data() + text.size();
    // from_chars accepts a minus but not a plus, hence the skip above. Without this check "+-5"
    // would be read as -5.
    if (begin == end || (start == 1 && *begin == '-'))
        return 0;
    std::int64_t number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || stop != end)
        return 0;
    return number;
}

std::vector<std::int64_t> versionNumbers(const QString& version)
{
    std::vector<std::int64_t> numbers;
    // Skipping empty pieces makes "1..7" read as 1, 7.
    for (const QString& piece : version.split(u'.', Qt::SkipEmptyParts))
        numbers.push_back(pieceNumber(piece));
    return numbers;
}

} // namespace

bool isVersion(const QString& version, const QString& newerThan)
{
    const auto a = versionNumbers(version);
    const auto b = versionNumbers(newerThan);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // For "1.7.1" against "1.7" the third round compares 1 with a filled-in 0, so the first is
        // newer.
        const std::int64_t left = i < a.size() ? a[i] : 0;
        const std::int64_t right = i < b.size() ? b[i] : 0;
        if (left != right)
            return left > right;
    }
    return false;
}

} // namespace pellorin
