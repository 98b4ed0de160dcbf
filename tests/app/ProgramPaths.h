#pragma once

#include <QString>

namespace pellorin::test {

// The built program, as released.
QString builtProgramPath();
// The program built to trust the test update key and authority (tests/app/fixtures).
QString updateTestProgramPath();

} // namespace pellorin::test
