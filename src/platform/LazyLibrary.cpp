/*
 * Loads a shared library at the first call of load() and puts the address of each listed function
 * into the caller's pointer. The outcome is kept in loaded_, so a failure lasts as a success does:
 * later calls return it without trying again. When a function or the start fails, the pointers
 * already filled go back to null.
 */
#include "platform/LazyLibrary.h"

#include <QLibrary>
#include <QLoggingCategory>

#include <utility>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(lazyLibraryLog, "library", QtInfoMsg)

} // namespace

LazyLibrary::LazyLibrary(std::vector<Name> names, std::vector<Function> functions, std::function<bool()> start)
    : names_(std::move(names))
    , functions_(std::move(functions))
    , start_(std::move(start))
{
}

bool LazyLibrary::load()
{
    // call_once makes loaded_ visible to each thread that returns from it, so the read below needs
    // no lock.
    std::call_once(once_, [this] { loaded_ = loadOnce(); });
    return loaded_;
}

bool LazyLibrary::loadOnce()
{
    // The library stays loaded when this goes: QLibrary unloads only when asked to.
    QLibrary library;
    // Names are tried in order and the first that loads wins.
    for (const Name& name : std::as_const(names_)) {
        library.setFileNameAndVersion(name.name, name.version);
        if (library.load())
            break;
    }
    const QString first = names_.empty() ? QString() : names_.front().name;
    if (!library.isLoaded()) {
        qCWarning(lazyLibraryLog).noquote() << "The library" << first << "could not be loaded:" << library.errorString();
        return false;
    }
    for (const Function& function : std::as_const(functions_)) {
        const QFunctionPointer found = library.resolve(function.name_);
        if (!found) {
            qCWarning(lazyLibraryLog).noquote()
                << "The library" << library.fileName() << "lacks" << function.name_ << "and is not used";
            // Functions earlier in the list are already assigned.
            clearSlots();
            return false;
        }
        function.assign_(function.slot_, found);
    }
    // Runs after the slots are filled, as it may call through them.
    if (start_ && !start_()) {
        qCWarning(lazyLibraryLog).noquote() << "The library" << library.fileName() << "did not start and is not used";
        clearSlots();
        return false;
    }
    return true;
}

void LazyLibrary::clearSlots()
{
    for (const Function& function : std::as_const(functions_))
        function.assign_(function.slot_, nullptr);
}

} // namespace pellorin
