#include "platform/CalendarApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

bool gioMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libgio-2.0");
}

} // namespace

// GIO is loaded only when a calendar application is asked for; with no handler for
// "text/calendar" in the desktop's lists, nothing starts.
TEST(CalendarApp, LoadsGioOnlyWhenAskedAndStartsNothingWithoutAHandler)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const char* const variables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    std::vector<std::pair<const char*, QByteArray>> saved;
    for (const char* variable : variables) {
        saved.emplace_back(variable, qgetenv(variable));
        qputenv(variable, home.filePath(QString::fromLatin1(variable)).toUtf8());
    }

    EXPECT_FALSE(gioMapped());
    EXPECT_FALSE(pellorin::openCalendarApp());
    EXPECT_TRUE(gioMapped());

    for (const auto& [variable, value] : saved)
        value.isNull() ? qunsetenv(variable) : qputenv(variable, value);
}
