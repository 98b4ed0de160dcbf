#pragma once

#include <QString>

namespace pellorin::test {

// The fresh home folder the test program runs in (HOME and the XDG folders point into it).
QString testHome();

} // namespace pellorin::test
