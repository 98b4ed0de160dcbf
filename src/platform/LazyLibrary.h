#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <type_traits>
#include <vector>

namespace pellorin {

// A shared library loaded the first time one of its functions is needed, so that a dock that
// never needs it does not map it, nor what it loads in turn. Its functions are resolved into
// the caller's pointers all or nothing: when the library, any one function or its start is
// missing or fails, every pointer stays null and the failure is logged, once.
//
//   decltype(&lib_open) lib_open = nullptr;
//   bool libLoaded()
//   {
//       static LazyLibrary library({{QStringLiteral("lib"), 2}}, {{"lib_open", &lib_open}});
//       return library.load();
//   }
class LazyLibrary {
public:
    // A file name to try: "ical" with version 3 is libical.so.3; a negative version takes the
    // bare "libical.so".
    struct Name {
        QString name;
        int version = -1;
    };

    // A function's name in the library and the pointer it is resolved into.
    class Function {
    public:
        template <typename Pointer>
        Function(const char* name, Pointer* slot)
            : name_(name)
            , slot_(slot)
            , assign_([](void* to, QFunctionPointer found) {
                *static_cast<Pointer*>(to) = reinterpret_cast<Pointer>(found);
            })
        {
            static_assert(std::is_function_v<std::remove_pointer_t<Pointer>>, "a slot holds a function pointer");
        }

    private:
        friend class LazyLibrary;
        const char* name_;
        void* slot_;
        void (*assign_)(void*, QFunctionPointer);
    };

    // `start`, when given, runs once every function is resolved (a library's own set-up);
    // false counts as a failure.
    LazyLibrary(std::vector<Name> names, std::vector<Function> functions, std::function<bool()> start = {});
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Loads the library and resolves its functions the first time it is called, from any
    // thread; callers that come meanwhile wait for that first call. Whether every function is
    // there.
    bool load();

private:
    bool loadOnce();
    void clearSlots();

    std::vector<Name> names_;
    std::vector<Function> functions_;
    std::function<bool()> start_;
    std::once_flag once_;
    bool loaded_ = false;
};

} // namespace pellorin
