#pragma once

#include <QString>

namespace pellorin {

// Text from outside the program (a copy on the clipboard, a network's name, a calendar entry,
// a place name from a web service, an update's notes, a hook's argument) as a view may show
// it: every control character that would draw as nothing or as a box shows as a visible
// placeholder instead. The C0 controls take their Unicode control picture (U+2400 to U+241F:
// ESC shows as U+241B), DEL its own (U+2421), and the C1 controls U+FFFD. Everything else,
// invalid UTF-8 already read as U+FFFD included, is left as it is.
//
// visibleText keeps tab, line feed and carriage return, for views that keep lines;
// visibleLine replaces them too, for a name that is one line.
QString visibleText(const QString& text);
QString visibleLine(const QString& text);

} // namespace pellorin
