#pragma once

#include <QObject>
#include <QRegion>
#include <QTimer>

class QWidget;

namespace pellorin {

// The shape of a top-level window that is no FloatingPanel (a popover): without a compositor
// the window shows only the union of the outlines its views declare (PanelOutline), so that
// its transparent corners and margins show the windows below instead of black. With a
// compositor it shows all of itself. A compositor that starts or stops is followed.
class WindowShape final : public QObject {
    Q_OBJECT
public:
    // Becomes a child of `window`, a top-level widget.
    explicit WindowShape(QWidget* window);

    // The shape of `window` (null for none).
    static WindowShape* of(QWidget* window);
    // An outline in the window changed: the shape is read again soon.
    void outlinesChanged();
    // What the window shows of itself now: empty for all of it.
    QRegion boundingShape() const { return shape_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reshape();

    QWidget* window_;
    QTimer reshape_;
    QRegion shape_;
};

} // namespace pellorin
