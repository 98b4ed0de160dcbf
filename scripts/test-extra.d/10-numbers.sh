#!/usr/bin/env bash
# Fails when a conversion between numbers and text that follows the process's locale comes
# back into src/: the C library's readers (strtod, atof, sscanf, std::stod), printf-style
# floating-point formats (%f, %.1f, %g, %e), string streams and the default QLocale's
# readers. Under a locale that writes a decimal comma these read "0.375" as 0, and stored or
# wire numbers must read and write the same in every locale. Stored and wire numbers go
# through doubleFromText (store/coding/NumberText.h), std::from_chars/std::to_chars,
# QString::number/toDouble or QLocale::c(); texts for people through the locale's formatters.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

patterns=(
    # The C library's readers, which follow LC_NUMERIC.
    '\b(strto(d|f|ld)|atof|v?sscanf|fscanf)[[:space:]]*\('
    '\bstd::sto(d|f|ld)[[:space:]]*\('
    # printf-style floating-point formats in a string literal ("%f", "%.1f", "%5.2g", "%e").
    '"[^"]*%[-+#0]*([0-9]+|\*)?(\.([0-9]+|\*)?)?[lL]?[fFeEgG]'
    # Streams, which follow the global C++ locale.
    'std::(i|o)?stringstream|#include[[:space:]]*<sstream>|std::locale::global'
    # The default or system QLocale reading a number.
    'QLocale(\(\)|::system\(\))\.to(Double|Float|Int|UInt|Long|ULong|LongLong|ULongLong|Short|UShort)\b'
)

found=0
for pattern in "${patterns[@]}"; do
    if hits="$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" src)"; then
        echo "$hits" >&2
        found=1
    fi
done
if ((found)); then
    echo "numbers: the lines above convert numbers through the process's locale;" \
        "use doubleFromText, std::from_chars/std::to_chars, QString::number or QLocale::c()" >&2
    exit 1
fi
echo "numbers: no locale-dependent number conversion in src/"
