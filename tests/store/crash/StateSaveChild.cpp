// Saves crash-test states through FileStatePersistence, one after another, until it is
// killed. Usage: state_save_child FOLDER FIRST
//
// It loads "FOLDER/state.json" first, as the program does at start, then saves states
// FIRST, FIRST + 1, ... For each it writes "begin N" before the save and "done N MICROS"
// after it (MICROS: how long the save took), so whoever kills it knows which saves were
// under way and which were finished.

#include "store/FileStatePersistence.h"
#include "store/crash/CrashStates.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace pellorin;

namespace {

// One write per line, unbuffered, so a kill never loses a line that was already said.
void say(const std::string& line)
{
    const std::string text = line + '\n';
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, left);
        if (written <= 0)
            std::exit(5); // nobody is listening any more
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: state_save_child FOLDER FIRST\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const std::int64_t first = std::strtoll(argv[2], nullptr, 10);

    FileStatePersistence persistence(folder + QStringLiteral("/state.json"), &test::crashTestNow);
    try {
        persistence.load();
    } catch (const PersistenceError& error) {
        std::fprintf(stderr, "load failed: %s\n", error.what());
        return 3;
    }
    test::crashTestState(first); // builds the shared base before the clock starts
    say("ready");

    // Bounded, in case the parent never kills it.
    for (std::int64_t n = first; n < first + 100000; ++n) {
        const AppState state = test::crashTestState(n);
        say("begin " + std::to_string(n));
        const auto start = std::chrono::steady_clock::now();
        try {
            persistence.save(state);
        } catch (const PersistenceError& error) {
            std::fprintf(stderr, "save %lld failed: %s\n", static_cast<long long>(n), error.what());
            return 4;
        }
        const auto micros =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        say("done " + std::to_string(n) + ' ' + std::to_string(micros.count()));
    }
    return 0;
}
