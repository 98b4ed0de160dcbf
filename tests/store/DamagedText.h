#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace pellorin::test {

// `sample` with one to three random edits (a character from `alphabet` inserted or written over
// one, or a character removed): the damaged documents the readers are compared on.
inline std::string damagedText(std::string text, std::mt19937& random, const std::string& alphabet)
{
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int edit = 0; edit < edits; ++edit) {
        const std::size_t at = random() % (text.size() + 1);
        const char c = alphabet[random() % alphabet.size()];
        switch (random() % 3) {
        case 0:
            text.insert(at, 1, c);
            break;
        case 1:
            if (at < text.size())
                text[at] = c;
            break;
        default:
            if (at < text.size())
                text.erase(at, 1);
            break;
        }
    }
    return text;
}

} // namespace pellorin::test
