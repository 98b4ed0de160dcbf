#pragma once

#include <QString>

namespace pellorin::test {

// The tests' source folder (tests/ of this checkout, no trailing slash), where their fixtures
// are.
QString testDataDir();

} // namespace pellorin::test
