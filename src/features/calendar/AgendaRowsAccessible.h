#pragma once

namespace pellorin {

// Makes assistive technologies see each row of a CalendarAgendaRows as an element of its own,
// labelled with the row's spoken text, though one widget draws them all. Idempotent.
void installAgendaRowsAccessibility();

} // namespace pellorin
