#include "support/TestData.h"

namespace pellorin::test {

// The build defines the folder for this file alone: every other test file then compiles to the
// same text in any checkout or build folder, so a compiler cache shares it between them.
QString testDataDir()
{
    return QStringLiteral(PELLORIN_TEST_DATA_DIR);
}

} // namespace pellorin::test
