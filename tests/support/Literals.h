#pragma once

// Values tests are written with: the moment most of them take as now, a decimal amount
// written as text ("12.50") and a time zone by its name ("Europe/Berlin"). A text that does not
// read is the test's own mistake.

#include "store/coding/Date.h"
#include "store/coding/Decimal.h"

#include <QByteArray>
#include <QTimeZone>

namespace pellorin::test {

// 2026-03-01T14:00:00Z
inline const Date kNow = Date::fromSecondsSinceEpoch(1772373600);

inline Decimal dec(const char* text)
{
    return *Decimal::fromText(text);
}

inline QTimeZone zone(const char* id)
{
    return QTimeZone(QByteArray(id));
}

} // namespace pellorin::test
