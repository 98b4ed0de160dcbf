#pragma once

#include <QObject>
#include <QPainterPath>
#include <QRegion>

#include <functional>
#include <optional>

class QWidget;

namespace pellorin {

// What a widget paints of its panel's body: the one way every panel (FloatingPanel and its
// kinds) learns the shape it shows on the screen. A view that paints a body (the dock's
// column and settings handle, the notch's pill, a flyout's bubble with its arrow, a
// callout's bubble) declares its outline with the same path it fills:
//
//   new PanelOutline(this, [this] { return bubblePath(); });
//
// Painting, moving, resizing, showing or hiding the widget, or moving it to another panel,
// has the panel read the outline again (a swell or a sliding arrow repaints its widget);
// PanelOutline::changed tells it of other changes.
//
// Without a compositor the panel shows only the union of the visible outlines (an X11
// bounding shape), so transparent margins, shadows and gaps are cut away instead of showing
// black, and it lays the look's neutral backdrop under them, so that translucent tints show
// the colours they would over a plain desktop. With a compositor outlines change nothing.
// The pixels whose centres lie inside `path`: what an antialiased fill of it covers more than
// half of (a pixel covered by exactly half is left out on every side). A window's shape made
// of them shows what the path's fill shows.
QRegion pixelsInside(const QPainterPath& path);

class PanelOutline;
// The outlines of the views that paint in `window` itself. A window of its own that `window`
// holds as a child object (a popover made with a widget of the panel as its parent) has its
// own shape: its outlines, in its own place on the screen, are not part of `window`'s.
QList<PanelOutline*> outlinesIn(const QWidget* window);

class PanelOutline : public QObject {
    Q_OBJECT

public:
    using Source = std::function<QPainterPath()>;

    // Whether the widget's paints may change its outline (a swell, a sliding arrow), or only
    // its geometry and its own calls to changed() do (a column repainted for what it holds).
    enum class Follow { paints, geometry };

    // Becomes a child of `widget`; `outline` is in the widget's own coordinates.
    PanelOutline(QWidget* widget, Source outline, Follow follow = Follow::paints);

    QWidget* widget() const;
    QPainterPath outline() const;
    // pixelsInside() of the outline moved by `offset`; the last answer is kept and given again
    // while the outline and the offset stay the same (a panel reads its outlines at every paint
    // of the widgets that declare them, most often unchanged).
    QRegion pixelsAt(const QPoint& offset) const;

    // Asks the panel or window shape (WindowShape) holding `widget` (if any) to read its
    // outlines again, soon.
    static void changed(QWidget* widget);
    // The same for an outline that changes with every frame (a flyout's entrance): a panel
    // holding `widget` reads it as it paints its next frame and sends the new shape with that
    // frame, so the shape never runs before or after what is drawn. Elsewhere as changed().
    static void changedWithFrame(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pixels {
        QPainterPath outline;
        QPoint offset;
        QRegion pixels;
    };
    mutable std::optional<Pixels> pixels_;
    Source outline_;
    Follow follow_;
};

} // namespace pellorin
