#pragma once

#include <optional>
#include <string_view>

namespace pellorin {

// The double a JSON-style number reads as ("-12.5", "3e-2"), rounded to nearest: "." before
// the fraction whatever the process's locale, since neither the C library's locale nor Qt's
// takes part. A number too small for a double reads as zero of its sign; none for a number too
// large for one, or for anything but a whole number text.
std::optional<double> doubleFromText(std::string_view text);

} // namespace pellorin
