#pragma once

#include "flyout/BlurLevels.h"
#include "flyout/FlyoutBubble.h"
#include "store/model/DockEdge.h"

#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTransform>
#include <QVariantAnimation>
#include <QWidget>

namespace pellorin {

class FlyoutCard;

// How a flyout comes in and goes out, and the shadow it casts.
//
// Shown, the flyout stands at full size and casts a black shadow (opacity 0.45, blurred by
// the flyout size's scaled 22 points, 14 points down). Hidden, it is drawn at 93 % of its
// size about the middle of the side facing the dock, 18 points towards the dock, blurred by
// 5 points, without shadow and fully transparent. It goes from hidden to shown on a spring
// (response 0.42 s, damping fraction 0.82) and back eased out over 0.18 s, as one picture.
//
// Qt cannot scale, blur or fade live widgets, so the entrance is a layer over the `target`
// (the flyout's chrome host) in the `stage` around it (the panel's margins, where the
// shadow and the slide have room). While it moves, the layer draws two pictures, the bubble
// without its content (taken when the move began) and the content (taken by the first frame that
// shows it, a turn of its own), and the target itself is hidden
// (made fully transparent; it stays visible to Qt, so focus and layout are untouched). The
// bubble grows and fades as one; the content inside it comes in on its own (FlyoutCard's
// contentAppearance: it fades and slides in from a moment after the flyout comes up), drawn
// where the live content stands at its opacity, so every frame shows both. While anything inside
// the content moves (a row rising in, a hover coming on under a resting pointer), each frame
// draws the parts that move into the content's picture afresh from the live widgets, so the
// frames show them moving and end as the live widgets stand when they take over. Once the entrance
// and the content have settled the layer goes under the target, hands over to the live widgets
// (which look as its last frame did) and draws only the shadow, so a text field takes typing
// the moment the entrance ends. The layer never takes the pointer. Where no compositor runs,
// the window shows what the layer draws (its PanelOutline), not the bubble at rest: each frame
// of the move sends the shape of the bubble it draws along with its pixels. Such a window
// cannot be see-through, so there the bubble grows and slides without fading (its content
// still fades in).
class FlyoutEntrance : public QWidget {
    Q_OBJECT

public:
    static constexpr double entranceResponse = 0.42;
    static constexpr double entranceDampingFraction = 0.82;
    static constexpr int exitDurationMs = 180;

    // Starts shown or hidden as `shown` says, without moving.
    FlyoutEntrance(QWidget* target, QWidget* stage, bool shown, DockEdge edge);

    // Runs the entrance (true) or the exit (false) from wherever the flyout stands now, towards
    // or away from the dock `edge`.
    void setShown(bool shown, DockEdge edge);
    bool shown() const { return shown_; }
    // 0 hidden, 1 shown; the spring may carry it a little past 1 on the way in.
    double progress() const { return progress_; }
    bool moving() const { return animation_.state() == QAbstractAnimation::Running; }
    // The layer draws the flyout and the live widgets are hidden (from the start of a move
    // until the entrance and the content have settled, or while hidden).
    bool covering() const { return covering_; }

signals:
    // The entrance or exit came to rest.
    void settled(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setProgress(double progress);
    // What the layer draws moved: repaints where it draws, unless the eye could not tell.
    void frameChanged();
    // Where the layer draws the flyout and its shadow now, in its own coordinates.
    QRect drawnBounds() const;
    void finish();
    // Hides the live target behind the layer, or hands over to it.
    void coverTarget(bool cover);
    // Takes the bubble's picture (and the shadow made from it) and, `withContent`, marks the whole
    // content to be pictured by the next frame that shows it (else lets go of its picture).
    void takeSnapshot(bool withContent = true);
    // Where something inside the content moves now, in the content's coordinates.
    QRegion movingParts() const;
    // Draws `parts` of the content's picture again from the live content (all of it anew where
    // `parts` is all of it or the picture does not fit the content).
    void refreshContentPicture(QWidget* content, const QRegion& parts);
    // The hand-over once the content has come to rest too.
    void settleWithContent();
    // The transform of the layer's drawing at the current progress.
    QTransform movement(const QRectF& targetRect) const;
    // What the layer draws of the bubble now, in its own coordinates.
    QPainterPath drawnOutline() const;
    FlyoutCard* card() const;
    void scheduleShadow();
    QPointF scaleOrigin(const QRectF& targetRect) const;

    QPointer<QWidget> target_;
    bool shown_;
    DockEdge edge_;
    double progress_;
    QVariantAnimation animation_;
    // The outline of the bubble at rest, for the card where it stands, its look and its stroke.
    struct OutlineKey {
        QRectF card;
        FlyoutBubble bubble;
        double stroke = 0;
        bool operator==(const OutlineKey&) const = default;
    };
    mutable OutlineKey outlineKey_;
    mutable QPainterPath restingOutline_;
    BlurLevels snapshot_;
    BlurLevels contentSnapshot_;
    QPointer<FlyoutCard> card_;
    // What the last frame drew: the progress, the content's appearance and where it drew.
    struct Painted {
        double progress = -1;
        double content = -1;
        QRect bounds;
    };
    Painted painted_;
    // Where something in the content moved since its picture was taken.
    QRegion staleParts_;
    bool covering_ = false;
    QMetaObject::Connection contentWatch_;
    QImage shadow_;
    // Where the shadow picture's top left stands relative to the target's.
    QPointF shadowOrigin_;
    bool shadowScheduled_ = false;
};

} // namespace pellorin
