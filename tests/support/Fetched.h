#pragma once

// Tests of what scripts/setup fetches (the figure face, the icon set): without it they are
// skipped on a developer's machine, but in continuous integration (the CI variable set),
// where setup must have fetched it, they fail.

#include <QtGlobal>

#include <gtest/gtest.h>

namespace pellorin::test {

inline bool inContinuousIntegration()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

} // namespace pellorin::test

// Ends the test for a missing download: a failure in CI, a skip elsewhere.
#define PELLORIN_SKIP_WITHOUT_FETCHED(message)                                                  \
    do {                                                                                      \
        if (::pellorin::test::inContinuousIntegration())                                      \
            GTEST_FAIL() << (message) << " (CI is set, so scripts/setup must have fetched it)"; \
        else                                                                                  \
            GTEST_SKIP() << (message);                                                        \
    } while (false)
