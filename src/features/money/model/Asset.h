#pragma once

#include "store/coding/Date.h"
#include "store/coding/Decimal.h"
#include "store/coding/Json.h"

#include <QString>
#include <QUuid>

namespace pellorin {

// Something the user owns, with its value in US dollars (zero and negative amounts allowed).
struct Asset {
    QUuid id;
    QString name;
    Decimal amount;
    Date updatedAt;

    // All four keys are required; "currencyCode" of older files is ignored and not written back.
    static Asset fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const Asset&) const = default;
};

// The assets feature's option.
struct AssetsSettings {
    bool hiddenOnDock = false; // the dock card shows "••••" instead of the total

    // A missing "hiddenOnDock", or one that is not a boolean, reads as false, so one bad display
    // flag never makes the state file unreadable.
    static AssetsSettings fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const AssetsSettings&) const = default;
};

} // namespace pellorin
