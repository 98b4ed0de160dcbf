#include "ProgramPaths.h"

namespace pellorin::test {

// The build defines the paths for this file alone: every other test file then compiles to the
// same text in any checkout or build folder, so a compiler cache shares it between them.
QString builtProgramPath()
{
    return QStringLiteral(PELLORIN_EXECUTABLE);
}

QString updateTestProgramPath()
{
    return QStringLiteral(PELLORIN_UPDATE_TEST_EXECUTABLE);
}

} // namespace pellorin::test
