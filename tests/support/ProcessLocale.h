#pragma once

// The locale of the whole process for the life of the object, as a program started under
// LC_ALL=name has it: the C library's (every category), Qt's default QLocale and the LC_ALL
// variable that the locale formatters read. The ones before are put back at the end.
// scripts/setup generates the comma-decimal locales the tests use (de_DE.UTF-8, fr_FR.UTF-8).

#include "support/Fetched.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <clocale>
#include <optional>
#include <string>

namespace pellorin::test {

class ProcessLocale {
public:
    explicit ProcessLocale(const char* name)
        : savedC_(std::setlocale(LC_ALL, nullptr))
        , savedVariable_(qEnvironmentVariableIsSet("LC_ALL") ? std::optional(qgetenv("LC_ALL")) : std::nullopt)
    {
        applied_ = std::setlocale(LC_ALL, name) != nullptr;
        if (!applied_)
            return;
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        qputenv("LC_ALL", name);
    }

    ~ProcessLocale()
    {
        std::setlocale(LC_ALL, savedC_.c_str());
        QLocale::setDefault(savedQt_);
        savedVariable_ ? qputenv("LC_ALL", *savedVariable_) : qunsetenv("LC_ALL");
    }

    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    // False when the machine has no such locale; nothing was changed then.
    bool applied() const { return applied_; }

private:
    std::string savedC_;
    QLocale savedQt_;
    std::optional<QByteArray> savedVariable_;
    bool applied_ = false;
};

} // namespace pellorin::test

// Ends the test when the machine lacks the locale `name`: a failure in CI, a skip elsewhere.
#define PELLORIN_SKIP_WITHOUT_LOCALE(processLocale, name)                                          \
    do {                                                                                           \
        if (!(processLocale).applied()) {                                                          \
            PELLORIN_SKIP_WITHOUT_FETCHED(std::string("the locale ") + (name) + " is not installed"); \
        }                                                                                          \
    } while (false)
