/*
 * Draws the analog clock card: a child face widget centred on the card, with an optional date line
 * painted by the card below it. State changes, ticks and zone or locale changes all lead to
 * refresh, which hands the time to the face and remakes the texts only when something they depend
 * on has changed. The second hand's steps bypass the card's own painting and go through a separate
 * layer, which the face reaches by the two callbacks set in the constructor.
 */
#include "features/clock/AnalogClockWidget.h"

#include "dock/CardInteraction.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "features/clock/AnalogClockFace.h"
#include "features/clock/ClockDateLine.h"
#include "features/clock/ClockStep.h"
#include "flyout/ClockFormat.h"
#include "platform/LocalTime.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace pellorin {

namespace {

// Sizes at a dock scale of 1; they are multiplied by dockScale where they are used.
constexpr double kFaceWithDate = 118;
constexpr double kFaceAlone = 142;
constexpr double kColumnSpacing = 6;
constexpr double kSidePadding = 16;

} // namespace

AnalogClockWidget::AnalogClockWidget(AppStore& store, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::analogClock, Surface::slab, parent), store_(store), face_(new AnalogClockFace(this))
{
    // Copied here because the next line moves onTap away; in the other order the tap would get a
    // moved-from function.
    setOnTap(onTap);
    new RightClick(this, std::move(onTap));
    // At rest only the second hand moves: its layer repaints it alone.
    handLayer_ = new CardPartLayer(
        this, {[this] { return face_->geometry(); },
               [this](QPainter& painter, const QRect&) {
                   // The layer paints in the card's coordinates and the face in its own, hence the
                   // shift by the face's position.
                   painter.translate(face_->pos());
                   face_->paintSecondHand(painter);
               },
               [this] { return showsOnlyOverlayOver(face_); }});
    face_->setHandFrames(
        [this](QPainter& painter, const QRegion& painted) {
            if (!handLayer_)
                return;
            painter.save();
            // The reverse shift: the face's painter is brought to the card's coordinates, and the
            // region with it. With the face at (20, 10), its point (5, 5) is (25, 15) on the card.
            painter.translate(-QPointF(face_->pos()));
            handLayer_->keepBelow(painter, painted.translated(face_->pos()));
            painter.restore();
        },
        [this](const QRect& area) {
            // Without a layer the face repaints the area itself, so the hand keeps moving.
            if (handLayer_)
                handLayer_->frame(QRegion(area.translated(face_->pos())));
            else
                face_->update(area);
        });
    followState(store_, this,
                [](const AppStore& s) {
                    // The spelled-out tuple type holds the settings by reference; std::make_tuple
                    // would copy them.
                    return std::tuple<const AnalogClockSettings&, Date>(s.state().analogClock, s.lastTick());
                },
                &AnalogClockWidget::refresh);
    // A new card takes the zone and locale as they are now; a change of either repaints it.
    LocalTime::shared().attach(this, [this] { refresh(); });
    refresh();
}

AnalogClockWidget::~AnalogClockWidget()
{
    // It stands in an ancestor of the card.
    delete handLayer_;
}

QString AnalogClockWidget::accessibilityText(Date now, const QTimeZone& zone)
{
    const QString format = uses12Hour(ClockSettings::HourStyle::system) ? QStringLiteral("h:mm")
                                                                         : QStringLiteral("HH:mm");
    return QCoreApplication::translate("AnalogClockWidget", "The time is %1")
        .arg(posixDateString(now.toQDateTime(), format, zone));
}

double AnalogClockWidget::faceSide() const
{
    // Depends on whether there is a date text, not on the card's size: at a scale of 1.5 the side
    // is 177 with a date and 213 without.
    return (dateText_.isEmpty() ? kFaceAlone : kFaceWithDate) * ViewEnvironment::of(this).dockScale;
}

void AnalogClockWidget::refresh()
{
    const AnalogClockSettings& settings = store_.state().analogClock;
    const Date now = store_.clock()();
    const LocalTime& local = LocalTime::shared();
    const bool wasDated = !dateText_.isEmpty();
    // The date line and the label change only as a minute turns.
    const std::int64_t minute = clockStep(now, 60);
    // The local revision is compared too, so a new zone or locale remakes the texts within the
    // same minute.
    if (!refreshed_ || minute != madeAtMinute_ || settings.showsDate != madeWithDate_
        || local.revision() != madeInLocalRevision_) {
        madeAtMinute_ = minute;
        madeWithDate_ = settings.showsDate;
        madeInLocalRevision_ = local.revision();
        dateText_ = settings.showsDate ? ClockDateLine::text(now, local.zone(), local.locale()) : QString();
        setAccessibleName(accessibilityText(now, local.zone()));
    }
    // Outside the minute check, since the second hand needs the time on every refresh.
    face_->setTime(now, local.zone(), settings.showsSecondHand);
    // The face's size and place change only when the date line comes or goes; one date replacing
    // another keeps the layout.
    if (wasDated != !dateText_.isEmpty())
        layOut();
    // The face repaints its own hands; the card itself only when its date or the state changed.
    if (dateText_ != paintedDate_ || store_.revision() != paintedRevision_ || !refreshed_) {
        paintedDate_ = dateText_;
        paintedRevision_ = store_.revision();
        refreshed_ = true;
        update();
    }
}

void AnalogClockWidget::layOut()
{
    const QRectF card = cardRect();
    const double scale = ViewEnvironment::of(this).dockScale;
    const double side = faceSide();
    const bool dated = !dateText_.isEmpty();
    // The face and its date line are centred as one block. At scale 1 without a date, a card 200
    // high puts the face at (200 - 142) / 2 = 29 from its top.
    const double column = side + (dated ? kColumnSpacing * scale + ClockDateLine::height(scale) : 0);
    const double top = card.top() + (card.height() - column) / 2;
    ExactGeometry::place(face_, QRectF(card.left() + (card.width() - side) / 2, top, side, side));
}

void AnalogClockWidget::paintContent(QPainter& painter, const QRectF& card)
{
    if (dateText_.isEmpty())
        return;
    const double scale = ViewEnvironment::of(this).dockScale;
    const QRectF face = ExactGeometry::localRect(face_).translated(face_->pos());
    const double top = face.bottom() + kColumnSpacing * scale;
    // The face's own frames (its second hand) repaint the card under the face alone: the date
    // line below it is left as it stands. A quarter of a line to spare for glyphs that reach
    // past the font's ascent or descent.
    const double height = ClockDateLine::height(scale);
    // With a line height of 16 this reaches from 4 above `top` to 20 below it.
    const QRectF line(card.left(), top - height / 4, card.width(), height * 1.5);
    const QRect exposed = exposedRect();
    // An empty exposed rectangle does not skip the text; only a non-empty one that misses the line
    // does.
    if (!exposed.isEmpty() && !exposed.intersects(line.toAlignedRect()))
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    ClockDateLine::paint(painter, dateText_, card.left() + kSidePadding * scale, top,
                         card.width() - 2 * kSidePadding * scale, scale,
                         DockPalette(ViewEnvironment::of(this).dockTheme));
}

void AnalogClockWidget::resizeEvent(QResizeEvent* event)
{
    DockCardView::resizeEvent(event);
    layOut();
}

void AnalogClockWidget::hideEvent(QHideEvent* event)
{
    DockCardView::hideEvent(event);
    // The layer stands in an ancestor, so hiding the card does not hide it and the hand would stay
    // on screen.
    if (handLayer_)
        handLayer_->hide();
}

bool AnalogClockWidget::event(QEvent* event)
{
    // Either event can change the dock scale that layOut reads without any resize, so the face is
    // placed again here.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        layOut();
    return DockCardView::event(event);
}

} // namespace pellorin
