#pragma once

class QGuiApplication;

namespace pellorin {

class AppStore;
class UnixSignalWatcher;

// Writes the store's pending save however the program ends in good order: when it quits,
// when SIGTERM, SIGINT or SIGHUP asks it to stop (it quits, then writes), and when the
// session manager asks it to commit its data before the session ends.
void saveOnExit(QGuiApplication& app, AppStore& store, UnixSignalWatcher& signalWatcher);

} // namespace pellorin
