/*
 * Raises three stop signals in the test process and expects a Qt signal carrying each one's
 * number.
 */
#include "platform/UnixSignalWatcher.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using pellorin::UnixSignalWatcher;

TEST(UnixSignalWatcher, StopSignalsArriveOnTheEventLoop)
{
    // Must exist before the first raise: the default action of these signals ends the process.
    UnixSignalWatcher watcher;
    QSignalSpy requested(&watcher, &UnixSignalWatcher::terminationRequested);
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(std::raise(signalNumber), 0);
        ASSERT_TRUE(requested.count() > 0 || requested.wait(2000)) << signalNumber;
        EXPECT_EQ(requested.takeFirst().at(0).toInt(), signalNumber);
    }
}
