/*
 * Shows one clip as a row that copies on a click, offers a forget button under the pointer and
 * asks its owner for a preview after a short stay. Enter and leave events go through hover(),
 * which starts the fade, places the button and starts or ends the preview. hovered_ switches at
 * once while hoverFade_ follows over time, and painting uses both. The row changes no clip itself:
 * copying, forgetting and previewing are callbacks in actions_, each checked before it is called.
 */
#include "features/clipboard/ClipRow.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/SymbolReplace.h"
#include "store/DebugLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Sizes are in unscaled units and pass through kit::scaled() where they are used.
constexpr double kRowHeight = 30;
constexpr double kClipRowInset = 9;
constexpr double kSpacing = 8;
constexpr double kIconWidth = 14;
constexpr double kForgetSize = 22;
constexpr int kHoverFadeMs = 120;
constexpr int kCopiedFadeMs = 150;

QColor clipRowFaint(const DockPalette& palette)
{
    return palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45)) : kit::lightInk(0.35);
}

} // namespace

ClipRow::ClipRow(Clip clip, Actions actions, QWidget* parent)
    : EnvironmentSized(parent)
    , clip_(std::move(clip))
    , actions_(std::move(actions))
    , forget_(new FlyoutIconButton(QStringLiteral("trash"), kForgetSize, false, tr("Forget this one"), this))
    , hoverFade_(new AnimatedValue(this, 0))
    , copiedFade_(new AnimatedValue(this, 0))
    , icon_(new SymbolReplace(this))
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    pending_.setSingleShot(true);
    pending_.setInterval(previewDelayMs);
    connect(&pending_, &QTimer::timeout, this, &ClipRow::showPreviewIfHovered);
    forget_->hide();
    // The forget button comes and goes with the row's hover fade, drawn by the button itself.
    forget_->setOuterOpacity(0);
    // The button is hidden only once the fade has reached 0, and only if the pointer has not come
    // back in the meantime.
    connect(hoverFade_, &AnimatedValue::changed, this, [this](double value) {
        forget_->setOuterOpacity(std::clamp(value, 0.0, 1.0));
        if (value <= 0 && !hovered_)
            forget_->hide();
    });
    connect(forget_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
    if (!ViewEnvironment::of(this).widgetPreview)
        setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(tr("Copies it again"));
    // The row is not visible yet, so this sets the symbol, the colour and the accessible name
    // without a transition.
    setClip(clip_, QString(), false);
}

ClipRow::~ClipRow() = default;

void ClipRow::setClip(const Clip& clip, const QString& age, bool copied)
{
    // Compared with the old fields, so both values have to be taken before the assignments below.
    const bool changed = !(clip == clip_) || age != age_ || copied != copied_;
    const bool sameClip = clip.id() == clip_.id();
    // The fields are set before symbol() is called, which reads clip_ and copied_.
    clip_ = clip;
    age_ = age;
    copied_ = copied;
    // A new symbol (the check mark of a copy-back, or another clip's kind) comes in with the
    // replace transition; a row handed another clip shows it at once.
    icon_->setName(symbol(), sameClip && isVisible());
    // A row handed another clip shows it as it stands; its own copy-back fades the blue in and out.
    if (sameClip && isVisible())
        copiedFade_->animateTo(copied ? 1 : 0, kCopiedFadeMs, easeOutCurve());
    else
        copiedFade_->setValue(copied ? 1 : 0);
    setAccessibleName(tr(label(clip_.kind())) + QStringLiteral(": ") + clip_.oneLine());
    if (changed)
        update();
}

QString ClipRow::symbol() const
{
    return copied_ ? QStringLiteral("checkmark") : symbolName(clip_.kind());
}

double ClipRow::hoverProgress() const
{
    return hoverFade_->value();
}

double ClipRow::copiedProgress() const
{
    return copiedFade_->value();
}

QSize ClipRow::sizeHint() const
{
    return {qRound(kit::scaled(this, 200)), wholePixels(kit::scaled(this, kRowHeight))};
}

void ClipRow::hover(bool hovered)
{
    if (hovered_ == hovered)
        return;
    // Set before the fade and the preview start, since the fade's handler and
    // showPreviewIfHovered() both read it.
    hovered_ = hovered;
    // Shown before the fade in begins; on leaving, the fade's handler hides it at the end.
    if (hovered)
        forget_->show();
    placeForget();
    hoverFade_->animateTo(hovered ? 1 : 0, kHoverFadeMs, easeOutCurve());
    update();
    debugLog(QStringLiteral("row hover ") + (hovered ? QStringLiteral("in") : QStringLiteral("out")));
    if (hovered)
        schedulePreview();
    else
        hidePreview();
}

// With a preview already up, moving to another row switches it at once; otherwise the pointer has
// to rest for previewDelayMs first.
void ClipRow::schedulePreview()
{
    pending_.stop();
    if (actions_.previewUp && actions_.previewUp()) {
        showPreviewIfHovered();
        return;
    }
    pending_.start();
}

void ClipRow::showPreviewIfHovered()
{
    // The pointer may have left by the time this runs, so hovered_ is checked again here.
    if (!hovered_ || !actions_.showPreview)
        return;
    // The middle of the row's height in window coordinates; it stays empty while the row is not
    // visible.
    std::optional<double> anchor;
    if (QWidget* top = window(); top != nullptr && isVisible())
        anchor = mapTo(top, QPointF(0, height() / 2.0)).y();
    actions_.showPreview(clip_, anchor);
}

void ClipRow::hidePreview()
{
    pending_.stop();
    if (actions_.hidePreview)
        actions_.hidePreview(clip_.id());
}

void ClipRow::enterEvent(QEnterEvent* event)
{
    EnvironmentSized::enterEvent(event);
    hover(true);
}

void ClipRow::leaveEvent(QEvent* event)
{
    EnvironmentSized::leaveEvent(event);
    hover(false);
}

void ClipRow::hideEvent(QHideEvent* event)
{
    EnvironmentSized::hideEvent(event);
    // Cleared directly and not through hover(false), which would start a fade on a row that is no
    // longer seen. It comes before setValue(0), whose handler reads hovered_.
    if (hovered_) {
        hovered_ = false;
        forget_->hide();
    }
    hoverFade_->setValue(0);
    hidePreview();
}

void ClipRow::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the row and released outside copies nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Also stops the pending timer, so no preview opens after the click.
        hidePreview();
        if (actions_.onCopy)
            actions_.onCopy();
        return;
    }
    EnvironmentSized::mouseReleaseEvent(event);
}

void ClipRow::resizeEvent(QResizeEvent* event)
{
    EnvironmentSized::resizeEvent(event);
    placeForget();
}

void ClipRow::placeForget()
{
    const QSize size = forget_->sizeHint();
    const double inset = kit::scaled(this, kClipRowInset);
    // In a row of 300 by 30 with an inset of 9, a button 22 square gets its corner at 269, 4.
    forget_->placeDrawn(
        QRect(qRound(width() - inset - size.width()), (height() - size.height()) / 2, size.width(), size.height()));
}

void ClipRow::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (const double hover = hoverFade_->value(); hover > 0) {
        QPainterPath path;
        const double radius = kit::scaled(this, 9);
        path.addRoundedRect(bounds, radius, radius);
        QColor fill = palette.rowFillHovered();
        // Scales the fill's own alpha, so a colour that is already translucent fades from nothing
        // to just that.
        fill.setAlphaF(static_cast<float>(fill.alphaF() * hover));
        painter.fillPath(path, fill);
    }
    const double inset = kit::scaled(this, kClipRowInset);
    const double spacing = kit::scaled(this, kSpacing);
    const double iconWidth = kit::scaled(this, kIconWidth);
    const QColor faint = clipRowFaint(palette);

    // The symbol, 10.5 high, centred in its 14 wide slot.
    const double symbolSize = kit::scaled(this, 10.5);
    const double copied = copiedFade_->value();
    // Runs from the faint ink at 0 to the accent colour at 1; the text below is mixed by the same
    // value, so the two change together.
    const QColor symbolColour = kit::mix(faint, accentColor(), copied);
    icon_->paint(painter,
                 QRectF(inset + (iconWidth - symbolSize) / 2, (height() - symbolSize) / 2, symbolSize, symbolSize),
                 [&](QPainter& on, const QString& name, const QRectF& box) {
                     on.drawPixmap(box.topLeft(), symbolPixmap(name, box.size(), symbolColour, devicePixelRatioF(),
                                                               SymbolWeight::bold));
                 });

    double right = width() - inset;
    // Decided by hovered_ and not by the fade: on entering, the age goes at once and the text's
    // right end moves to make room for the button.
    if (!hovered_) {
        const QFont ageFont = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 10));
        const QFontMetricsF ageMetrics(ageFont);
        const double ageWidth = ageMetrics.horizontalAdvance(age_);
        // The age comes back with the fill's fade as the pointer leaves.
        painter.save();
        painter.setOpacity(1 - hoverFade_->value());
        painter.setFont(ageFont);
        painter.setPen(faint);
        painter.drawText(QRectF(right - ageWidth, 0, ageWidth, height()), Qt::AlignVCenter | Qt::AlignRight, age_);
        painter.restore();
        right -= ageWidth;
    } else {
        right -= forget_->sizeHint().width();
    }
    right -= kit::scaled(this, 6);

    const double left = inset + iconWidth + spacing;
    const QFont textFont = kit::systemFont(kit::scaled(this, 12));
    const QFontMetricsF textMetrics(textFont);
    // A row too narrow for its parts would give a negative width, so it stops at 0.
    const double available = std::max(0.0, right - left);
    painter.setFont(textFont);
    painter.setPen(kit::mix(palette.ink(), accentColor(), copied));
    // Cut to 1000 characters before measuring, so eliding a very long clip costs no more than a
    // long line.
    painter.drawText(QRectF(left, 0, available, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     textMetrics.elidedText(clip_.oneLine().left(1000), Qt::ElideRight, available));
}

} // namespace pellorin
