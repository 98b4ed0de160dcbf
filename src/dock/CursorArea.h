#pragma once

#include <QCursor>
#include <QObject>

class QWidget;

namespace pellorin {

// Shows a cursor while the pointer is over a widget (and over those of its children that set
// no cursor of their own): the pointing hand over buttons and links, the I-beam over text
// fields. While disabled, or while the widget's environment has the widget-preview flag set,
// the widget sets no cursor and shows whatever its parent shows. The area takes over the
// widget's own cursor, changes show at once even while the pointer rests on the widget, and
// clicks, hovering and scrolling reach the widget as before.
//
//   auto* area = new CursorArea(button, Qt::PointingHandCursor);
//   ...
//   area->setEnabled(!disabled);
//
// Owned by the widget (its QObject parent); main thread only.
class CursorArea final : public QObject {
    Q_OBJECT
public:
    CursorArea(QWidget* widget, const QCursor& cursor, bool enabled = true);

    QCursor cursor() const { return cursor_; }
    void setCursor(const QCursor& cursor);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    QWidget* widget_;
    QCursor cursor_;
    bool enabled_;
};

} // namespace pellorin
