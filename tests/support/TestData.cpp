#include "support/TestData.h"

namespace pellorin::test {

// The build defines the folders for this file alone: every other test file then compiles to the
// same text in any checkout or build folder, so a compiler cache shares it between them.
QString testDataDir()
{
    return QStringLiteral(PELLORIN_TEST_DATA_DIR);
}

QString testFontsDir()
{
    return QStringLiteral(PELLORIN_TEST_FONTS_DIR);
}

} // namespace pellorin::test
