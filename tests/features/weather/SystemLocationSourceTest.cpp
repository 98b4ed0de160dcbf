#include "features/weather/SystemLocationSource.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace pellorin;

namespace {

// The test program's private system bus has no location service: the lookup ends, once,
// with no fix, and the weather then says it could not tell where the computer is.
TEST(SystemLocationSource, WithoutALocationServiceTheLookupEndsWithNoFix)
{
    SystemLocationSource source;
    int answers = 0;
    std::optional<WeatherLocationSource::Fix> fix{WeatherLocationSource::Fix{1, 2}};
    source.locate([&](std::optional<WeatherLocationSource::Fix> answer) {
        ++answers;
        fix = answer;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers > 0; }, 10000));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(fix.has_value());
}

} // namespace
