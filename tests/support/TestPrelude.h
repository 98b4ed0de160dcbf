#pragma once

// What every test program sees first (through its precompiled header).
//
// QtTest's QTRY_* macros report a failure to QtTest's own logger and return, which under
// GoogleTest ends the test quietly as a pass. These versions wait the same way and fail the
// GoogleTest test instead. Every test program includes this header first (through its
// precompiled header), so the definitions below are the ones the tests see.

#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// How long QTRY_VERIFY and QTRY_COMPARE wait: long enough for a loaded two-core machine (a
// passing check returns as soon as its condition holds, so this only delays a failure).
inline constexpr int kTryTimeoutMs = 15000;

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE

#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                         \
    do {                                                                                                 \
        const bool pellorinTryOk = QTest::qWaitFor([&]() { return static_cast<bool>(expr); }, timeout); \
        ASSERT_TRUE(pellorinTryOk) << "timed out waiting for: " #expr;                                   \
    } while (false)

#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, kTryTimeoutMs)

#define QTRY_VERIFY2_WITH_TIMEOUT(expr, message, timeout)                                                              \
    do {                                                                                                               \
        const bool pellorinTryOk = QTest::qWaitFor([&]() { return static_cast<bool>(expr); }, timeout);                \
        ASSERT_TRUE(pellorinTryOk) << "timed out waiting for: " #expr " (" << (message).constData() << ")";            \
    } while (false)

#define QTRY_VERIFY2(expr, message) QTRY_VERIFY2_WITH_TIMEOUT(expr, message, kTryTimeoutMs)

#define QTRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                           \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&]() { return (actual) == (expected); }, timeout);                                      \
        ASSERT_EQ(actual, expected) << "timed out waiting for: " #actual " == " #expected;                             \
    } while (false)

#define QTRY_COMPARE(actual, expected) QTRY_COMPARE_WITH_TIMEOUT(actual, expected, kTryTimeoutMs)

// QtTest's checks outside the QTRY family end a GoogleTest test the same quiet way; a test
// that uses one does not compile.
#undef QVERIFY
#undef QVERIFY2
#undef QCOMPARE
#undef QFAIL
#define QVERIFY(...)                                                                                                   \
    static_assert(false && sizeof(#__VA_ARGS__), "QVERIFY ends a GoogleTest test as a pass: use ASSERT_TRUE")
#define QVERIFY2(...)                                                                                                  \
    static_assert(false && sizeof(#__VA_ARGS__), "QVERIFY2 ends a GoogleTest test as a pass: use ASSERT_TRUE")
#define QCOMPARE(...)                                                                                                  \
    static_assert(false && sizeof(#__VA_ARGS__), "QCOMPARE ends a GoogleTest test as a pass: use ASSERT_EQ")
#define QFAIL(...) static_assert(false && sizeof(#__VA_ARGS__), "QFAIL ends a GoogleTest test as a pass: use FAIL()")
