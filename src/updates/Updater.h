#pragma once

#include "store/coding/Date.h"

#include <QObject>
#include <QString>

#include <optional>

namespace pellorin {

// The program's update wrapper, as the dock sees it: whether an update is required (the dock
// then veils its cards until it is installed), the outcome of the last check, and the way to
// start a check the user asked for. Checking for and installing versions is not part of the
// program yet: nothing sets a required update, and a check the user starts does nothing.
// Main thread only.
class Updater : public QObject {
    Q_OBJECT

public:
    struct RequiredUpdate {
        QString version;
        QString build;

        bool operator==(const RequiredUpdate&) const = default;
    };

    // The outcome of the last check.
    struct Outcome {
        enum class Kind { idle, checking, upToDate, found, required, failed, unreachable };
        Kind kind = Kind::idle;
        // The version found or required, or the failure's message.
        QString text;
        // When it was found to be up to date.
        std::optional<Date> checked;

        bool operator==(const Outcome&) const = default;
    };

    using QObject::QObject;

    // The program's updater, made on first use.
    static Updater& shared();

    const std::optional<RequiredUpdate>& required() const { return required_; }
    void setRequired(std::optional<RequiredUpdate> required);
    const Outcome& outcome() const { return outcome_; }
    void setOutcome(Outcome outcome);

    // When updates were last looked for; none until a check has run.
    const std::optional<Date>& lastCheck() const { return lastCheck_; }
    void setLastCheck(std::optional<Date> lastCheck);

    // Starts the check the user asked for.
    void checkForUpdatesByUser();

signals:
    void changed();

private:
    std::optional<RequiredUpdate> required_;
    Outcome outcome_;
    std::optional<Date> lastCheck_;
};

} // namespace pellorin
