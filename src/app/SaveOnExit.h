#pragma once

class QGuiApplication;

namespace pellorin {

class AppStore;
class UnixSignalWatcher;

// Writes the store's pending save however the program ends in good order: when it quits,
// when SIGTERM, SIGINT or SIGHUP asks it to stop (it quits, then writes), and when the
// session manager asks it to commit its data before the session ends. It is also written
// when the program ends through `exit` without quitting, as the window system's library
// ends it when the X server goes away (a logout that ends the display): a handler that runs
// at exit writes it synchronously to the file and touches no window-system connection.
void saveOnExit(QGuiApplication& app, AppStore& store, UnixSignalWatcher& signalWatcher);

} // namespace pellorin
