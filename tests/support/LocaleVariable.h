#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace pellorin::test {

// LC_ALL set to `name` for the life of the object, for the formatters that read the locale's
// name from the environment at each call (money, dates and times); the C library's locale and
// Qt's default are left alone, so the name needs no installed locale. The variable is put back
// (or unset) at the end.
class LocaleVariable {
public:
    explicit LocaleVariable(const char* name)
        : saved_(qEnvironmentVariableIsSet("LC_ALL") ? std::optional(qgetenv("LC_ALL")) : std::nullopt)
    {
        qputenv("LC_ALL", name);
    }
    ~LocaleVariable() { saved_ ? qputenv("LC_ALL", *saved_) : qunsetenv("LC_ALL"); }

    LocaleVariable(const LocaleVariable&) = delete;
    LocaleVariable& operator=(const LocaleVariable&) = delete;

private:
    std::optional<QByteArray> saved_;
};

} // namespace pellorin::test
