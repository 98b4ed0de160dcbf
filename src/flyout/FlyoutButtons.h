#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QString>

class QBoxLayout;
class QPainter;

namespace pellorin {

class AnimatedValue;
class CursorArea;
class DockPalette;

// What the flyout buttons share: a hover flag that drives an overlay, a scale and (on the
// prominent look) an accent glow; a disabled button neither reacts to the pointer nor acts.
// clicked() is the button's action; QWidget::setDisabled() disables it.
//
// A button that grows while hovered needs room around its drawn shape, which a widget cannot
// paint past. Its size hint is the drawn size, so layouts place it as before; the widget itself
// is larger by `hoverRoom()` on every side, with the shape drawn at the drawn size in its middle
// (`drawnBox()`). A row or column takes it in through `addButton()`, a button placed by hand
// through `placeDrawn()`. Presses, hover and the cursor follow the drawn shape alone.
class FlyoutButtonBase : public QAbstractButton {
    Q_OBJECT
public:
    // What the hover growth needs beyond the drawn box on each side, in whole pixels, with the
    // spring's overshoot; none for a button that does not grow.
    QMargins hoverRoom() const;
    // Where the shape is drawn at rest: the widget less the room it was placed with.
    QRectF drawnBox() const;
    // The drawn box in the parent's coordinates.
    QRect drawnGeometry() const { return drawnBox().toAlignedRect().translated(pos()); }
    // Places the button so that its drawn box is `box` (in the parent's coordinates), with the
    // room for its hover growth around it.
    void placeDrawn(const QRect& box);

    bool isProminent() const { return prominent_; }
    void setProminent(bool prominent);
    bool isHovered() const { return hovered_; }
    // Hovered and not disabled: the condition every hover effect follows.
    bool hoverShown() const { return hovered_ && isEnabled(); }
    // 0 at rest, 1 when the hover effect is fully shown.
    double hoverProgress() const;
    // A further scale of the drawing about the centre, set by the owner (1 unless set): a
    // button that grows into view.
    double outerScale() const { return outerScale_; }
    void setOuterScale(double scale);
    // The opacity and the move of the whole drawing, set by the owner (1 and none unless set):
    // a button that fades or slides into view. The button draws them itself, so that it shows
    // inside a row drawn through a graphics effect (its hover shadow), where Qt would not draw
    // an effect of the button's own.
    double outerOpacity() const { return outerOpacity_; }
    void setOuterOpacity(double opacity);
    QPointF outerOffset() const { return outerOffset_; }
    void setOuterOffset(const QPointF& offset);

protected:
    FlyoutButtonBase(QWidget* parent, double hoverScale, double glowOpacity);

    // The overlay over the base fill while hovered: white 20 % when prominent, else white
    // 14 % on dark looks and light ink 8 % on light ones; clear otherwise.
    QColor hoverOverlay(const DockPalette& palette) const;
    // Scale of the drawing about the centre.
    double drawScale() const;
    // Sets `painter` to draw at the outer opacity (times `opacity`) and the outer offset.
    void applyOuterLook(QPainter& painter, double opacity) const;

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);
    void followPointer(const QPointF& position);
    void updateCursor();
    void updateHover();
    void updateGlow();

    double hoverScale_;
    double glowOpacity_;
    bool prominent_ = false;
    bool hovered_ = false;
    double outerScale_ = 1;
    double outerOpacity_ = 1;
    QPointF outerOffset_;
    // The room the button was placed with around its drawn box.
    QMargins room_;
    AnimatedValue* hover_;
    CursorArea* cursorArea_;
};

// Adds `button` to a row or column as QBoxLayout::addWidget() does, through a layout item that
// places the drawn box where the cell says and gives the widget the room for its hover growth
// around it. The room spills into the layout's spacing and margins, so the parent must have that
// much to spare at its edges.
void addButton(QBoxLayout* layout, FlyoutButtonBase* button, int stretch = 0, Qt::Alignment alignment = {});

// A round button holding one symbol, `size` points across whatever the flyout size.
class FlyoutIconButton final : public FlyoutButtonBase {
    Q_OBJECT
public:
    FlyoutIconButton(const QString& systemName, double size, bool prominent, const QString& label,
                     QWidget* parent = nullptr);

    QString systemName() const { return systemName_; }
    void setSystemName(const QString& name);
    double diameter() const { return size_; }
    QString label() const { return label_; }
    void setLabel(const QString& label);
    // The opacity the whole button is drawn at while disabled, on top of its dimmed symbol
    // (1 unless set).
    double disabledOpacity() const { return disabledOpacity_; }
    void setDisabledOpacity(double opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void updateAccessibility();

    QString systemName_;
    double size_;
    QString label_;
    double disabledOpacity_ = 1;
};

// A capsule button with a title and an optional leading symbol; `compact` is the small
// variant of option chips.
class FlyoutButton final : public FlyoutButtonBase {
    Q_OBJECT
public:
    FlyoutButton(const QString& title, const QString& systemName = {}, bool prominent = false, bool compact = false,
                 QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString systemName() const { return systemName_; }
    void setSystemName(const QString& name);
    bool isCompact() const { return compact_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QFont titleFont() const;
    double symbolSize() const;
    double spacing() const;
    QSizeF contentSize() const;

    QString title_;
    QString systemName_;
    bool compact_;
};

} // namespace pellorin
