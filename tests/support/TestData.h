#pragma once

#include <QString>

namespace pellorin::test {

// The tests' source folder (tests/ of this checkout, no trailing slash), where their fixtures
// are.
QString testDataDir();

// The build's folder of the tests' fonts configurations (support/TestFonts.h).
QString testFontsDir();

} // namespace pellorin::test
