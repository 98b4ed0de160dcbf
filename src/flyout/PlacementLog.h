#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace pellorin {

// While the debug log is on, writes where `widget` stands in its window, as
// "<name> placed at=(x, y, width, height)", whenever that changes while it is shown (its own
// moves and those of its ancestors), so that tests click what the program reports. Only the
// name and the rectangle are written, never the widget's text.
void logPlacement(QWidget* widget, const QString& name);
// The same with a name worked out at each writing, for a widget whose role moves (a row whose
// position in its list changes).
void logPlacement(QWidget* widget, std::function<QString()> name);

} // namespace pellorin
