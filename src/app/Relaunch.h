#pragma once

#include <QString>

namespace pellorin {

class AppStore;
class SingleInstance;

// Hands over to `program` (a build just put in place): writes the pending save, gives up the
// bus name, starts `program` on its own (no shell, no arguments) and quits once it has
// started. When it cannot be started this copy logs it and keeps running.
void relaunchInto(const QString& program, AppStore& store, SingleInstance& instance);

} // namespace pellorin
