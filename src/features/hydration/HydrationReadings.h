#pragma once

#include "store/coding/Date.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace pellorin {

// What the hydration card, flyout and history derive from the store's readings: pure
// functions, kept apart from the views so each rule can be checked on its own.
namespace HydrationReadings {

// Seconds since 1 January 2001 00:00:00 UTC: the scale of the card's time `t` and of
// LiquidMotion's start time.
double referenceSeconds(Date instant);

// 0 down to 15 % of the interval left, rising to 1 as the glass empties.
double urgency(double level);
// How the countdown and the ring breathe at `now`: 0 without urgency; otherwise a sine
// between 0 and 1, with a period of 3.2 s before the due moment and 0.8 s from it on.
double pulse(double urgency, Date now, Date dueDate);
// How far apart the pulse's frames are (milliseconds): its animation schedule's shortest
// interval, in the last stretch and once due alike (16 frames a breath overdue, 64 before). The
// drink callout's beacon steps on the same beat, so that one wake-up serves both.
inline constexpr int kPulseStepMs = 50;
// The moment of the pulse's schedule nearest `at`: the due moment and the moments a whole number
// of its steps before and after it. Each quarter breath is a whole number of steps from the due
// moment, so the frames drawn at those moments show the breath's lowest and highest shades,
// whatever the phase of the beat they are served on.
Date pulseMoment(Date at, Date dueDate);
// "MM:SS" of the time left until `dueDate`, 00:00 once due, never above 99:59.
QString countdownText(Date now, Date dueDate);
// The countdown's colour: the base (white on dark looks, light ink on light ones) moved
// towards the alert red by `urgency`, at 50 % plus 50 % × urgency × pulse.
QColor countdownColor(bool darkLook, double urgency, double pulse);
// The water's two colours, blue towards orange and red by `warmth` (clamped to 0 ... 1).
QColor waterTopColor(double warmth);
QColor waterBottomColor(double warmth);

// The history's texts.
// The hover line's count: "1 drink", "nothing yet", or "N drinks".
QString hoverCountText(std::int64_t count);
// A bar's tooltip: "3 drinks today", "Nothing logged on Sat 13 Dec", "1 drink on ...".
QString barHelpText(std::int64_t count, bool isToday, const QString& formattedDay);
// The average as shown: one decimal ("2.2").
QString averageText(double average);
// The streak's unit: "day" for 1, "days" otherwise.
QString streakUnit(std::int64_t streak);
// The header's trailing text: "N today".
QString todayText(std::int64_t drinks);

} // namespace HydrationReadings

} // namespace pellorin
