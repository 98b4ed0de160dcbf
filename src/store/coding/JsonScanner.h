#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace pellorin::json_scanner {

// A quick reader of well-formed JSON that hands its values to a handler with the events of
// nlohmann's SAX interface (null, boolean, number_integer, number_unsigned, number_float with
// the number's text, string, start_object, key, end_object, start_array, end_array).
//
// It reads only what it is sure of and declines everything else: it returns false for any
// document that is not plainly valid (an error of any kind, a byte order mark, nesting deeper
// than `maxDepth`). The caller then reads the document again with nlohmann's parser, which
// decides and names the error. So every document this reader accepts is one nlohmann accepts
// too, with the same values, with one difference: every number JSON's grammar allows is
// taken, and one that no double or 64-bit integer holds (1e400, an integer of 400 digits) is
// handed over as number_float with its text (and an infinite or zero value), where nlohmann
// declines the whole document. The reader of that one value then decides whether it can
// hold it, so a stray number costs that value and not the file.
template <class Handler>
class Scanner {
public:
    Scanner(std::string_view text, Handler& handler, std::size_t maxDepth)
        : at_(text.data()), end_(text.data() + text.size()), handler_(handler), maxDepth_(maxDepth)
    {
    }

    bool run()
    {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        return at_ == end_;
    }

    // Piece by piece, for a reader that takes some values itself and hands the rest to the
    // handler. Each returns false where run() would decline.

    // Skips white space; the next character, or '\0' at the end of the text.
    char peek()
    {
        skipSpace();
        return at_ == end_ ? '\0' : *at_;
    }
    // Skips white space and then `c`, which must come next.
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++at_;
        return true;
    }
    // A string (the next thing after white space), unescaped and appended to `out`.
    bool readString(std::string& out) { return peek() == '"' && string(out); }
    // One value of any kind (after white space), handed to the handler; `depth` is the number
    // of containers around it.
    bool readValue(std::size_t depth) { return peek() != '\0' && value(depth); }
    // Whether nothing but white space is left.
    bool atEnd() { return peek() == '\0' && at_ == end_; }

private:
    void skipSpace()
    {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }

    bool literal(std::string_view word)
    {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool value(std::size_t depth)
    {
        if (at_ == end_)
            return false;
        switch (*at_) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"': {
            std::string text;
            return string(text) && handler_.string(text);
        }
        case 't':
            return literal("true") && handler_.boolean(true);
        case 'f':
            return literal("false") && handler_.boolean(false);
        case 'n':
            return literal("null") && handler_.null();
        default:
            return number();
        }
    }

    bool object(std::size_t depth)
    {
        if (depth > maxDepth_)
            return false;
        ++at_;
        if (!handler_.start_object(std::size_t(-1)))
            return false;
        skipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return handler_.end_object();
        }
        std::string name;
        for (;;) {
            skipSpace();
            if (at_ == end_ || *at_ != '"')
                return false;
            name.clear();
            if (!string(name) || !handler_.key(name))
                return false;
            skipSpace();
            if (at_ == end_ || *at_ != ':')
                return false;
            ++at_;
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (at_ == end_)
                return false;
            if (*at_ == '}') {
                ++at_;
                return handler_.end_object();
            }
            if (*at_ != ',')
                return false;
            ++at_;
        }
    }

    bool array(std::size_t depth)
    {
        if (depth > maxDepth_)
            return false;
        ++at_;
        if (!handler_.start_array(std::size_t(-1)))
            return false;
        skipSpace();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return handler_.end_array();
        }
        for (;;) {
            skipSpace();
            if (!value(depth))
                return false;
            skipSpace();
            if (at_ == end_)
                return false;
            if (*at_ == ']') {
                ++at_;
                return handler_.end_array();
            }
            if (*at_ != ',')
                return false;
            ++at_;
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool hex4(std::uint32_t& out)
    {
        if (end_ - at_ < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(at_[i]);
            if (digit < 0)
                return false;
            out = out * 16 + static_cast<std::uint32_t>(digit);
        }
        at_ += 4;
        return true;
    }

    static void appendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // One well-formed UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, nothing past
    // U+10FFFF) starting at a byte of 0x80 or more; its length, or 0.
    std::size_t utf8Length() const
    {
        const auto byte = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(at_[i]); };
        const std::ptrdiff_t left = end_ - at_;
        const unsigned char first = byte(0);
        const auto tail = [&](std::ptrdiff_t i) { return i < left && (byte(i) & 0xC0) == 0x80; };
        if (first >= 0xC2 && first <= 0xDF)
            return tail(1) ? 2 : 0;
        if (first >= 0xE0 && first <= 0xEF) {
            if (!tail(1) || !tail(2))
                return 0;
            if ((first == 0xE0 && byte(1) < 0xA0) || (first == 0xED && byte(1) > 0x9F))
                return 0;
            return 3;
        }
        if (first >= 0xF0 && first <= 0xF4) {
            if (!tail(1) || !tail(2) || !tail(3))
                return 0;
            if ((first == 0xF0 && byte(1) < 0x90) || (first == 0xF4 && byte(1) > 0x8F))
                return 0;
            return 4;
        }
        return 0;
    }

    // Whether a byte stands for itself in a string: not a quote, a backslash, a control
    // character or part of a multi-byte sequence.
    static bool plain(unsigned char c)
    {
        static constexpr auto table = [] {
            struct Table {
                bool plain[256] = {};
            } result;
            for (int each = 0x20; each < 0x80; ++each)
                result.plain[each] = each != '"' && each != '\\';
            return result;
        }();
        return table.plain[c];
    }

    // Whether none of the eight bytes at `at` ends a plain run (see plain()), tested on all
    // eight at once: no byte has its top bit set, none is below 0x20, none is a quote or a
    // backslash.
    static bool plainWord(const char* at)
    {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t tops = 0x8080808080808080u;
        std::uint64_t word = 0;
        std::memcpy(&word, at, sizeof word);
        // Nonzero when some byte of `v` is below `n` (at most 0x80).
        const auto below = [](std::uint64_t v, std::uint64_t n) { return (v - ones * n) & ~v & tops; };
        return ((word & tops) | below(word, 0x20) | below(word ^ (ones * '"'), 1) | below(word ^ (ones * '\\'), 1)) == 0;
    }

    // A string this long or longer is given its room at once.
    static constexpr std::size_t kLongString = 4096;

    bool string(std::string& out)
    {
        ++at_;
        bool sized = false;
        for (;;) {
            // The plain run up to the next quote, backslash, control or non-ASCII byte.
            const char* run = at_;
            while (end_ - at_ >= 8 && plainWord(at_))
                at_ += 8;
            while (at_ != end_ && plain(static_cast<unsigned char>(*at_)))
                ++at_;
            out.append(run, static_cast<std::size_t>(at_ - run));
            // A long text is given its room once rather than grown step by step: it ends at a
            // quote, so what is left of it is at most the bytes up to the next one (or that
            // one is escaped, and the text grows on from there as usual).
            if (!sized && out.size() >= kLongString) {
                sized = true;
                if (const void* quote = std::memchr(at_, '"', static_cast<std::size_t>(end_ - at_)))
                    out.reserve(out.size() + static_cast<std::size_t>(static_cast<const char*>(quote) - at_));
            }
            if (at_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                const std::size_t length = utf8Length();
                if (length == 0)
                    return false;
                out.append(at_, length);
                at_ += length;
                continue;
            }
            // An escape.
            ++at_;
            if (at_ == end_)
                return false;
            const char escaped = *at_++;
            switch (escaped) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                std::uint32_t code = 0;
                if (!hex4(code))
                    return false;
                if (code >= 0xDC00 && code <= 0xDFFF)
                    return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u')
                        return false;
                    at_ += 2;
                    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Whether a number beyond a double's range is too large rather than too small: the sign
    // of its decimal order of magnitude (digits before the point, or zeros after it, plus
    // the exponent). `text` is a valid JSON number.
    static bool overflows(std::string_view text)
    {
        std::size_t i = text.front() == '-' ? 1 : 0;
        long long order = 0;
        if (text[i] != '0') {
            for (; i < text.size() && isDigit(text[i]); ++i)
                ++order;
        } else {
            ++i;
            if (i < text.size() && text[i] == '.')
                for (++i; i < text.size() && text[i] == '0'; ++i)
                    --order;
        }
        const std::size_t mark = text.find_first_of("eE");
        if (mark == std::string_view::npos)
            return order > 0;
        std::size_t at = mark + 1;
        const bool negativeExponent = text[at] == '-';
        if (text[at] == '+' || text[at] == '-')
            ++at;
        long long exponent = 0;
        for (; at < text.size() && exponent < 1'000'000'000; ++at)
            exponent = exponent * 10 + (text[at] - '0');
        return order + (negativeExponent ? -exponent : exponent) > 0;
    }

    bool number()
    {
        const char* start = at_;
        bool negative = false;
        if (at_ != end_ && *at_ == '-') {
            negative = true;
            ++at_;
        }
        if (at_ == end_ || !isDigit(*at_))
            return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && isDigit(*at_))
                ++at_;
        }
        bool integer = true;
        if (at_ != end_ && *at_ == '.') {
            integer = false;
            ++at_;
            if (at_ == end_ || !isDigit(*at_))
                return false;
            while (at_ != end_ && isDigit(*at_))
                ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            integer = false;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-'))
                ++at_;
            if (at_ == end_ || !isDigit(*at_))
                return false;
            while (at_ != end_ && isDigit(*at_))
                ++at_;
        }
        const std::string_view text(start, static_cast<std::size_t>(at_ - start));
        const char* const textEnd = text.data() + text.size();
        if (integer) {
            if (negative) {
                std::int64_t value = 0;
                const auto [end, error] = std::from_chars(text.data(), textEnd, value);
                if (error == std::errc() && end == textEnd)
                    return handler_.number_integer(value);
            } else {
                std::uint64_t value = 0;
                const auto [end, error] = std::from_chars(text.data(), textEnd, value);
                if (error == std::errc() && end == textEnd)
                    return handler_.number_unsigned(value);
            }
            // Beyond 64 bits: kept as text, as any other number that is no integer here.
        }
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), textEnd, value);
        if (error == std::errc::result_out_of_range)
            value = (overflows(text) ? std::numeric_limits<double>::infinity() : 0.0) * (negative ? -1 : 1);
        else if (error != std::errc() || end != textEnd)
            return false;
        std::string kept(text);
        return handler_.number_float(value, kept);
    }

    const char* at_;
    const char* end_;
    Handler& handler_;
    std::size_t maxDepth_;
};

template <class Handler>
bool scan(std::string_view text, Handler& handler, std::size_t maxDepth)
{
    return Scanner<Handler>(text, handler, maxDepth).run();
}

} // namespace pellorin::json_scanner
