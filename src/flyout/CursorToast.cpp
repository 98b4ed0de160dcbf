/*
 * Shows a short message in a capsule that follows the pointer, holds for a while and fades away.
 * CursorToast owns the panel and the timing: show() swaps in a new view, places the panel, starts
 * the fade-in and both timers, and the hide timer leads to fadeOut(), which drops the panel at its
 * end. ToastView draws the capsule and runs its own spring entrance, separate from the panel's
 * opacity. A generation counter ties each fade-out to the toast it was started for.
 */
#include "flyout/CursorToast.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/FloatingPanel.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutGeometry.h"
#include "store/AppStore.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kSymbolSize = 11;
constexpr double kTextSize = 12;
constexpr double kSpacing = 7;
constexpr double kSidePadding = 12;
constexpr double kCapsuleHeight = 30;
constexpr double kOuterPadding = 6;
constexpr double kHiddenScale = 0.92;
constexpr double kSpringResponse = 0.3;
constexpr double kSpringDamping = 0.75;

} // namespace

ToastView::ToastView(AppStore& store, QString text, QString symbol, QWidget* parent)
    : QWidget(parent), store_(store), text_(std::move(text)), symbol_(std::move(symbol))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shown_ = value.toDouble();
        update();
    });
    // A switch of the look, or of the desktop's appearance under "system", redraws it (and
    // tells its panel which backdrop the look takes without a compositor).
    const auto followLook = [this] {
        ViewEnvironment::setDockTheme(this, store_.resolvedTheme());
        update();
    };
    connect(&store_, &AppStore::resolvedThemeChanged, this, followLook);
    ViewEnvironment::setDockTheme(this, store_.resolvedTheme());
    // The capsule, swollen as it is drawn, is what the panel shows.
    new PanelOutline(this, [this] {
        // Repeats the geometry and scale of paintEvent(); the two must change together, or the
        // panel's outline no longer matches the capsule drawn. Before the entrance begins the
        // outline is empty, as nothing is painted then.
        if (shown_ <= 0)
            return QPainterPath();
        const QRectF capsule = QRectF(rect()).adjusted(kOuterPadding, kOuterPadding, -kOuterPadding, -kOuterPadding);
        const double scale = kHiddenScale + (1 - kHiddenScale) * shown_;
        QTransform swell;
        swell.translate(capsule.center().x(), capsule.center().y());
        swell.scale(scale, scale);
        swell.translate(-capsule.center().x(), -capsule.center().y());
        QPainterPath outline;
        outline.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        return swell.map(outline);
    });
}

QFont ToastView::textFont() const
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(fontPointSize(kTextSize));
    font.setWeight(QFont::Medium);
    return font;
}

QFont ToastView::symbolFont() const
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(fontPointSize(kSymbolSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize ToastView::sizeHint() const
{
    const double textWidth = QFontMetricsF(textFont()).horizontalAdvance(text_);
    // The fixed parts add up to 54 (12 + 11 + 7 + 12, and 6 outside on each side), so a text 80
    // wide asks for 134. The height is 30 + 12 = 42.
    const double width = kSidePadding + kSymbolSize + kSpacing + textWidth + kSidePadding + 2 * kOuterPadding;
    return QSize(wholePixels(width), int(kCapsuleHeight + 2 * kOuterPadding));
}

void ToastView::appear(bool animated)
{
    // A running entrance is stopped first, otherwise its next value would overwrite the shown_ set
    // below.
    entrance_.stop();
    if (!animated) {
        shown_ = 1;
        update();
        return;
    }
    shown_ = 0;
    entrance_.setStartValue(0.0);
    entrance_.setEndValue(1.0);
    entrance_.setEasingCurve(springCurve(kSpringResponse, kSpringDamping));
    entrance_.setDuration(springDurationMs(kSpringResponse, kSpringDamping));
    entrance_.start();
}

void ToastView::paintEvent(QPaintEvent*)
{
    // Only the opacity is clamped. The scale further down takes shown_ as it is, so a spring value
    // of 1.05 draws the capsule at 0.92 + 0.08 × 1.05 = 1.004 of its size.
    const double opacity = std::clamp(shown_, 0.0, 1.0);
    if (opacity <= 0)
        return;
    const DockPalette palette(store_.resolvedTheme());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const QRectF capsule = QRectF(rect()).adjusted(kOuterPadding, kOuterPadding, -kOuterPadding, -kOuterPadding);
    const double scale = kHiddenScale + (1 - kHiddenScale) * shown_;
    // Moving the centre to the origin, scaling and moving back makes the capsule grow about its
    // middle instead of the widget's corner.
    painter.translate(capsule.center());
    painter.scale(scale, scale);
    painter.translate(-capsule.center());

    QPainterPath outline;
    outline.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(outline, palette.panelTint());

    const double symbolX = capsule.left() + kSidePadding;
    const QRectF symbolRect(symbolX, capsule.center().y() - kSymbolSize / 2, kSymbolSize, kSymbolSize);
    painter.drawPixmap(symbolRect.topLeft(),
                       symbolPixmap(symbol_, symbolRect.size(), accentColor(), devicePixelRatioF()));

    painter.setFont(textFont());
    painter.setPen(palette.ink());
    // What is left between the symbol's gap and the right padding; at the size from sizeHint()
    // this is exactly the measured text width.
    const QRectF textRect(symbolRect.right() + kSpacing, capsule.top(),
                          capsule.right() - kSidePadding - symbolRect.right() - kSpacing, capsule.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

CursorToast::CursorToast(AppStore& store, QObject* parent) : QObject(parent), store_(store)
{
    // The hide timer fires once per start, while the follow timer repeats until the fade-out has
    // finished. Neither runs before the first show().
    hide_.setSingleShot(true);
    hide_.setInterval(holdMs);
    connect(&hide_, &QTimer::timeout, this, &CursorToast::fadeOut);
    follow_.setInterval(followIntervalMs);
    follow_.setTimerType(Qt::PreciseTimer);
    connect(&follow_, &QTimer::timeout, this, &CursorToast::place);
}

CursorToast::~CursorToast()
{
    // The panel is created without a parent, so nothing else deletes it along with this object;
    // deleting null when no toast is up does nothing.
    delete panel_.data();
}

CursorToast& CursorToast::shared()
{
    // Made on the first call and owned by qApp, so the application object must exist by then. The
    // pointer is not reset when the application goes, so it must not be used after that.
    static CursorToast* toast = new CursorToast(AppStore::shared(), qApp);
    return *toast;
}

void CursorToast::show(const QString& text, const QString& symbol)
{
    // Raised before anything else, so a fade-out begun for an earlier toast finds another number
    // when it finishes and leaves this one's panel alone.
    ++generation_;
    auto* view = new ToastView(store_, text, symbol);
    if (!panel_) {
        panel_ = new FloatingPanel(nullptr);
        // Above the dock and the flyouts, and never in the way of a click.
        panel_->setWindowFlag(Qt::WindowTransparentForInput);
    }
    // The panel keeps its first view as its content; each toast replaces what it shows.
    QWidget* previous = panel_->findChild<ToastView*>(QString(), Qt::FindDirectChildrenOnly);
    // The new view joins the panel only after the search for the old one, which could otherwise
    // find and delete the new view.
    view->setParent(panel_);
    delete previous;
    const QSize size = view->sizeHint();
    panel_->resize(size);
    view->setGeometry(QRect(QPoint(0, 0), size));
    view->show();
    // The panel must already have its new size, because place() works out the position from it.
    place();
    if (fade_)
        fade_->stop();
    // The earlier fade is stopped before this line, as it drives the same window opacity. The
    // fade-in sets no start value and so begins from the 0 written here.
    panel_->setWindowOpacity(0);
    panel_->show();
    panel_->raise();
    view->appear();

    auto* fadeIn = new QPropertyAnimation(panel_.data(), "windowOpacity", panel_.data());
    fadeIn->setDuration(fadeInMs);
    fadeIn->setEasingCurve(easeOutCurve());
    fadeIn->setEndValue(1.0);
    fade_ = fadeIn;
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);

    follow_.start();
    // Starting a timer that is already running begins its interval again, so a toast that replaces
    // another gets the full hold time.
    hide_.start();
}

void CursorToast::place()
{
    if (!panel_)
        return;
    panel_->move(origin(panel_->size(), QCursor::pos()));
}

void CursorToast::fadeOut()
{
    if (!panel_)
        return;
    const int generation = generation_;
    // The handler below compares both the number and the panel, and hides only the panel this fade
    // was started on. The follow timer keeps running meanwhile, so the toast still moves with the
    // pointer as it fades.
    QPointer<FloatingPanel> panel = panel_;
    if (fade_)
        fade_->stop();
    auto* fade = new QPropertyAnimation(panel_.data(), "windowOpacity", panel_.data());
    fade->setDuration(fadeOutMs);
    fade->setEasingCurve(easeInCurve());
    // With no start value set, the fade leaves from the opacity the panel has now, without a jump
    // if the fade-in was cut short.
    fade->setEndValue(0.0);
    fade_ = fade;
    connect(fade, &QPropertyAnimation::finished, this, [this, generation, panel] {
        if (generation != generation_ || panel != panel_)
            return;
        panel_->hide();
        follow_.stop();
        // Dropped; a later toast makes a new panel.
        panel_->deleteLater();
        panel_ = nullptr;
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QPointF CursorToast::originInScreenSpace(QSizeF size, QPointF pointer, std::optional<QRectF> visibleFrame)
{
    const double w = size.width();
    const double h = size.height();
    double x = pointer.x() + 14;
    // The toast starts 14 to the side of the pointer and ends 16 short of it in y. If that leaves
    // less than 8 to the frame's edge, it goes to the other side, 18 away. For a 134 × 42 toast, a
    // pointer at (1900, 30) and a frame of 1920 × 1040 from the origin, x is cut from 1914 to 1778
    // and y goes from -28 to 48.
    double y = pointer.y() - 16 - h;
    if (visibleFrame) {
        const QRectF& v = *visibleFrame;
        x = std::max(x, v.x() + 8);
        // Applied after the other edge, so a toast too wide for the frame keeps its margin here
        // and runs over on the opposite side.
        x = std::min(x, v.x() + v.width() - w - 8);
        if (y < v.y() + 8)
            y = pointer.y() + 18;
        y = std::min(y, v.y() + v.height() - h - 8);
    }
    return {std::round(x), std::round(y)};
}

QPoint CursorToast::origin(QSize size, QPoint pointer)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen there is no space to convert through, so the plain offset is used
    // and nothing is kept inside a frame.
    if (!primary)
        return pointer + QPoint(14, 16);
    const FlyoutGeometry::ScreenSpace space{QRectF(primary->geometry())};
    // Stays the primary screen when the pointer lies on none, as in a gap between monitors.
    const QScreen* screen = primary;
    for (const QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->geometry().contains(pointer)) {
            screen = candidate;
            break;
        }
    }
    // The pointer and the screen's available area are converted through the same space, so they
    // can be compared; the resulting frame is then converted back for move().
    const QPointF origin = originInScreenSpace(QSizeF(size), space.fromQt(QPointF(pointer)),
                                               space.fromQt(QRectF(screen->availableGeometry())));
    const QRectF frame = space.toQt(QRectF(origin, QSizeF(size)));
    return frame.topLeft().toPoint();
}

} // namespace pellorin
