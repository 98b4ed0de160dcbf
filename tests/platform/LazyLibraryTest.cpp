/*
 * Checks that a LazyLibrary opens its library at the first load(), fills in the caller's function
 * pointers, and gives later calls the same answer. Each test passes library names to try and pairs
 * of function name and pointer address, then looks at its own pointers once load() has returned.
 * An optional last argument is a start step, whose false result makes the whole load fail.
 */
#include "platform/LazyLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using pellorin::LazyLibrary;

namespace {

using Unary = double (*)(double);

// libm, which every C++ program on the system has, and names no library has.
const LazyLibrary::Name kMath{QStringLiteral("m"), 6};
const LazyLibrary::Name kMissing{QStringLiteral("pellorin-no-such-library"), 1};

} // namespace

TEST(LazyLibrary, ResolvesEveryFunctionFromTheFirstNameThatLoads)
{
    Unary cosine = nullptr;
    Unary squareRoot = nullptr;
    // kMissing stands first, so load() has to pass over a name that fails and take both functions
    // from kMath.
    LazyLibrary library({kMissing, kMath}, {{"cos", &cosine}, {"sqrt", &squareRoot}});
    EXPECT_EQ(cosine, nullptr) << "nothing is resolved before the first use";

    ASSERT_TRUE(library.load());
    ASSERT_NE(cosine, nullptr);
    ASSERT_NE(squareRoot, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_DOUBLE_EQ(squareRoot(9.0), 3.0);
    EXPECT_TRUE(library.load());
}

// All or nothing: a missing library, function or failed start leaves every pointer null, and
// later uses do not try again.
TEST(LazyLibrary, AnyFailureLeavesEveryPointerNull)
{
    struct Case {
        const char* what;
        std::vector<LazyLibrary::Name> names;
        const char* secondFunction;
        bool starts;
    };
    // In the second row cos can be found but its partner cannot, so a null cosine shows that no
    // partial result is kept.
    const Case cases[] = {
        {"no library", {kMissing}, "sqrt", true},
        {"a function missing after one resolved", {kMath}, "pellorin_no_such_function", true},
        {"its start fails", {kMath}, "sqrt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unary cosine = nullptr;
        Unary second = nullptr;
        int starts = 0;
        LazyLibrary library(c.names, {{"cos", &cosine}, {c.secondFunction, &second}}, [&] {
            ++starts;
            return c.starts;
        });
        EXPECT_FALSE(library.load());
        EXPECT_EQ(cosine, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_FALSE(library.load());
        // A bound, not an exact count, since a row may fail before its start step is reached. In
        // the last row, a step run again by the second load() would make it 2.
        EXPECT_LE(starts, 1);
    }
}

TEST(LazyLibrary, ConcurrentFirstUsesLoadOnceAndAllSeeTheFunctions)
{
    Unary cosine = nullptr;
    std::atomic<int> starts = 0;
    LazyLibrary library({kMath}, {{"cos", &cosine}}, [&] {
        ++starts;
        return true;
    });

    constexpr int kThreads = 8;
    // Holds each thread until all eight have arrived, so that their first load() calls overlap as
    // closely as possible.
    std::latch ready(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> sawFunction = 0;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            ready.arrive_and_wait();
            // cosine is a plain pointer read without a lock, so it must be written before load()
            // returns true to whichever thread asks.
            if (library.load() && cosine && cosine(0.0) == 1.0)
                ++sawFunction;
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(starts.load(), 1);
    EXPECT_EQ(sawFunction.load(), kThreads);
}
