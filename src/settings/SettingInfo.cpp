/*
 * Shows an explanation in a pop-over beside a small button, driven by hover and clicks. Hover
 * events set two flags, one for the button and one for the pop-over, and reconcile() compares them
 * with what is shown and starts or cancels a single timer. When it fires, settle() applies the
 * flags through setShown(), which creates or closes the pop-over; clicks and hiding call
 * setShown() directly. The pop-over reports its own hover back by signal, which lets the pointer
 * cross the gap between the two.
 */
#include "settings/SettingInfo.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "flyout/FlyoutKit.h"
#include "settings/SettingsTheme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace pellorin {

namespace {

constexpr double symbolSize = 12;
constexpr int symbolPad = 3;
constexpr int popoverWidth = 240;
constexpr int popoverPad = 12;
constexpr double calloutSize = 12;

QColor primaryLabel(const SettingsPalette& palette)
{
    return palette.title;
}

QColor secondaryLabel(const SettingsPalette& palette)
{
    return kit::withOpacity(palette.title, 0.55);
}

} // namespace

// The window has no parent, so the owner must close or delete it; `owner` only supplies the theme
// and the text colour.
SettingInfoPopover::SettingInfoPopover(const QString& text, QWidget* owner)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    SettingsTheme::follow(this, owner);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the window also deletes it, which is why SettingInfo holds it in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("About this setting"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(popoverPad, popoverPad, popoverPad, popoverPad);
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    label_->setFixedWidth(popoverWidth);
    label_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    label_->setFont(kit::systemFont(calloutSize));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, SettingsTheme::of(owner).title);
    label_->setPalette(palette);
    layout->addWidget(label_);
    adjustSize();
}

QString SettingInfoPopover::text() const
{
    return label_->text();
}

void SettingInfoPopover::paintEvent(QPaintEvent*)
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.sidebar);
    painter.setPen(palette.buttonEdge);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void SettingInfoPopover::enterEvent(QEnterEvent* event)
{
    emit hoverChanged(true);
    QWidget::enterEvent(event);
}

void SettingInfoPopover::leaveEvent(QEvent* event)
{
    emit hoverChanged(false);
    QWidget::leaveEvent(event);
}

SettingInfo::SettingInfo(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text), emphasis_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(tr("About this setting"));
    setAccessibleDescription(text);
    setToolTip({});
    settling_.setSingleShot(true);
    connect(&settling_, &QTimer::timeout, this, &SettingInfo::settle);
    setFixedSize(sizeHint());
}

// The pop-over is not a child of the button, so Qt would not delete it along with the button.
SettingInfo::~SettingInfo()
{
    if (popover_)
        delete popover_.data();
}

QSize SettingInfo::sizeHint() const
{
    // 12 px of symbol and 3 px on each side make a square of 18 px.
    const int side = int(symbolSize) + 2 * symbolPad;
    return {side, side};
}

std::optional<int> SettingInfo::pendingDelay() const
{
    if (!settling_.isActive())
        return std::nullopt;
    return settling_.interval();
}

void SettingInfo::settleNow()
{
    if (!settling_.isActive())
        return;
    // Stopping the timer first keeps the same change from being applied a second time when the
    // delay runs out.
    settling_.stop();
    settle();
}

void SettingInfo::setOverButton(bool over)
{
    if (over != overButton_) {
        overButton_ = over;
        // The symbol stays emphasised while the pop-over is open, even after the pointer has left
        // the button.
        emphasis_->animateTo(over || shown_ ? 1 : 0, 120, easeOutCurve());
    }
    reconcile();
}

void SettingInfo::setOverPopover(bool over)
{
    overPopover_ = over;
    reconcile();
}

// Drops the pending change and starts a new one only if the flags disagree with what is shown.
// Leaving the button starts the 180 ms close; reaching the pop-over within that time makes want
// equal shown_ again, so the timer stays stopped and the pop-over stays open. In the same way, a
// pointer that crosses the button in under 220 ms opens nothing.
void SettingInfo::reconcile()
{
    settling_.stop();
    const bool want = overButton_ || overPopover_;
    if (want == shown_)
        return;
    settling_.setInterval(want ? openDelayMs : closeDelayMs);
    settling_.start();
}

void SettingInfo::settle()
{
    setShown(overButton_ || overPopover_);
}

// Every opening and closing ends here. Asking for the state already shown does nothing, so
// shownChanged() is emitted only for real changes.
void SettingInfo::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    emphasis_->animateTo(overButton_ || shown_ ? 1 : 0, 120, easeOutCurve());
    if (shown_) {
        popover_ = new SettingInfoPopover(text_, this);
        connect(popover_, &SettingInfoPopover::hoverChanged, this, &SettingInfo::setOverPopover);
        // Beside the button's trailing edge, vertically centred on it, kept on its screen.
        const QPoint anchor = mapToGlobal(QPoint(width() + 4, height() / 2));
        QRect frame(QPoint(anchor.x(), anchor.y() - popover_->height() / 2), popover_->size());
        if (const QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            // Without room on the right, the pop-over moves to the other side, its right edge
            // about 4 px left of the button.
            if (frame.right() > available.right())
                frame.moveRight(mapToGlobal(QPoint(-4, 0)).x());
            // On a screen whose top is 0 and bottom 1079, a pop-over 200 px high gets a top
            // between 0 and 879. The inner max keeps the upper bound from falling below the lower
            // one when the pop-over is taller than the screen, which std::clamp does not allow.
            frame.moveTop(std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - frame.height())));
        }
        popover_->move(frame.topLeft());
        popover_->show();
        // Presses anywhere in the application must be seen to close the pop-over, but the filter
        // stays installed only while it is open.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        if (popover_) {
            popover_->close();
            // The pointer is cleared at once because a widget deleted on close may live on until
            // the event loop runs again.
            popover_ = nullptr;
        }
        // A flag left true here would make the next reconcile() want the pop-over open again.
        overPopover_ = false;
    }
    update();
    emit shownChanged(shown_);
}

bool SettingInfo::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere but on the button or in the pop-over closes it.
    if (event->type() == QEvent::MouseButtonPress && shown_) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool ours = widget && (widget == this || (popover_ && (widget == popover_ || popover_->isAncestorOf(widget))));
        if (!ours)
            setShown(false);
    }
    // The press is not consumed, so a click that closes the pop-over still reaches its target.
    return QWidget::eventFilter(watched, event);
}

void SettingInfo::hideEvent(QHideEvent* event)
{
    // A pending opening must not fire for a hidden button. Clearing overButton_ before setShown()
    // makes the emphasis fade to 0 when the pop-over closes.
    settling_.stop();
    overButton_ = false;
    setShown(false);
    QWidget::hideEvent(event);
}

void SettingInfo::enterEvent(QEnterEvent* event)
{
    setOverButton(true);
    QWidget::enterEvent(event);
}

void SettingInfo::leaveEvent(QEvent* event)
{
    setOverButton(false);
    QWidget::leaveEvent(event);
}

void SettingInfo::mousePressEvent(QMouseEvent* event)
{
    // QWidget ignores presses by default; accepting keeps the press from passing on to the row
    // behind the button.
    event->accept();
}

void SettingInfo::mouseReleaseEvent(QMouseEvent* event)
{
    // A click flips at once and leaves any pending change alone.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setShown(!shown_);
    event->accept();
}

void SettingInfo::paintEvent(QPaintEvent*)
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    const QColor color = kit::mix(secondaryLabel(palette), primaryLabel(palette), emphasis_->value());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF box(symbolSize * 1.2, symbolSize * 1.2);
    // The pixmap is made for the screen's pixel ratio, so its source rectangle is in device pixels
    // while the target is in logical ones. The 14.4 px box sits 1.8 px from each edge of the 18 px
    // widget.
    const QPixmap symbol = symbolPixmap(QStringLiteral("info.circle"), box, color, devicePixelRatioF());
    painter.drawPixmap(QRectF(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box), symbol,
                       QRectF(symbol.rect()));
}

SettingLabel::SettingLabel(const QString& title, const QString& info, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    title_ = new QLabel(title, this);
    title_->setFont(kit::systemFont(12));
    info_ = new SettingInfo(info, this);
    layout->addWidget(title_);
    layout->addWidget(info_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the button stays next to the name in a wide row.
    layout->addStretch(1);
}

QString SettingLabel::title() const
{
    return title_->text();
}

} // namespace pellorin
