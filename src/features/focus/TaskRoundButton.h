#pragma once

#include "flyout/FlyoutKit.h"

#include <QAbstractButton>

class QBrush;
class QColor;
class QPainter;
class QString;

namespace pellorin {

// A round button of a task row: 20 points across, with `tip` as its tooltip and accessible
// name, a pointing hand over it, and never the keyboard focus. Subclasses paint it with
// paintDisc.
class TaskRoundButton : public kit::FlyoutSquare<QAbstractButton> {
public:
    TaskRoundButton(const QString& tip, QWidget* parent);

protected:
    // Paints the disc in `fill` in the middle of the button and `symbol`, 11 points high, in
    // `tint` on it; `painter` paints on the button with antialiasing.
    void paintDisc(QPainter& painter, const QBrush& fill, const QString& symbol, const QColor& tint) const;
};

} // namespace pellorin
