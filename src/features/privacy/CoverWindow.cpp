/*
 * Puts a cover window over one screen, paints it and reports input that reaches it. showRaised()
 * brings it up, fadeTo() animates its opacity and hide() ends both; fade_ holds the running
 * animation, so a new fade or a hide can stop it first. Without a compositor opacity has no
 * effect, so the window stays fully opaque until it is hidden. Clicks, keys, scrolls and gestures
 * all end in pressed().
 */
#include "features/privacy/CoverWindow.h"

#include "features/privacy/ScreenBlur.h"
#include "platform/X11Window.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace pellorin {

CoverWindow::CoverWindow(const CoverPaneSpec& spec, std::function<void()> onDismiss)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                           | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus)
    , spec_(spec)
    , onDismiss_(std::move(onDismiss))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt does not clear the background first, so paintPane() has to cover the whole rectangle in
    // every case.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("PrivacyCover"));
    setWindowTitle(QStringLiteral("Pellorin privacy cover"));
    if (spec_.screen.screen)
        setScreen(spec_.screen.screen);
    setGeometry(spec_.screen.geometry);
}

CoverWindow::~CoverWindow() = default;

std::shared_ptr<CoverPane> CoverWindow::make(const CoverPaneSpec& spec, std::function<void()> onDismiss)
{
    auto* window = new CoverWindow(spec, std::move(onDismiss));
    // The last reference may be let go from onDismiss, while this window is still handling the
    // event, so it is hidden at once and deleted later from the event loop.
    return std::shared_ptr<CoverPane>(window, [](CoverPane* pane) {
        auto* widget = static_cast<CoverWindow*>(pane);
        widget->QWidget::hide();
        widget->deleteLater();
    });
}

void CoverWindow::paintPane(QPainter& painter, const QRectF& rect, const CoverPaneSpec& spec)
{
    if (spec.dark) {
        painter.fillRect(rect, Qt::black);
        return;
    }
    if (spec.frost.isNull()) {
        painter.fillRect(rect, QColor(150, 154, 162));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, spec.frost);
    }
    if (!spec.sheen)
        return;
    // Light falling from the top-left corner, a vignette darkening the edges, and a hairline
    // along the top.
    QLinearGradient light(rect.bottomLeft(), rect.topRight());
    light.setStart(rect.left(), rect.top());
    light.setFinalStop(rect.right(), rect.bottom());
    light.setColorAt(0, QColor(255, 255, 255, int(0.14 * 255)));
    light.setColorAt(0.35, QColor(255, 255, 255, int(0.03 * 255)));
    light.setColorAt(0.62, QColor(255, 255, 255, 0));
    light.setColorAt(1, QColor(255, 255, 255, int(0.06 * 255)));
    painter.fillRect(rect, light);
    // The vignette is an ellipse that follows the screen's width and height: centred, with
    // radii of 0.7 of each, so the corners lie just past its rim.
    QRadialGradient vignette(0.5, 0.5, 0.7);
    vignette.setCoordinateMode(QGradient::ObjectBoundingMode);
    vignette.setColorAt(0, QColor(0, 0, 0, 0));
    // Measured in the unit square, the middle of an edge lies at 0.5 / 0.7 = 0.71 of the radius, a
    // little past this stop, so it is darkened by about 9 %; the corners get the full 20 %.
    vignette.setColorAt(0.62, QColor(0, 0, 0, int(0.06 * 255)));
    vignette.setColorAt(1, QColor(0, 0, 0, int(0.2 * 255)));
    painter.fillRect(rect, vignette);
    painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), 1), QColor(255, 255, 255, int(0.22 * 255)));
}

void CoverWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPane(painter, QRectF(rect()), spec_);
}

void CoverWindow::showRaised(double opacity)
{
    if (!X11Window::compositorPresent())
        opacity = 1.0;
    setWindowOpacity(opacity);
    show();
    // Comes after show(), because raise() needs the native window, and windowHandle() is null
    // until that exists.
    raise();
}

void CoverWindow::fadeTo(double opacity, double seconds, const QEasingCurve& curve, std::function<void()> done)
{
    if (fade_)
        fade_->stop();
    auto finish = [this, done = std::move(done)] {
        // Going through the event loop keeps `done` out of this call even when no animation is
        // needed. With this window as context, it is dropped if the window is destroyed first.
        if (done)
            QTimer::singleShot(0, this, done);
    };
    if (!X11Window::compositorPresent() || seconds <= 0 || !isVisible()) {
        // Without a compositor the window can only be there or not: it stays fully shown
        // until it is hidden.
        if (X11Window::compositorPresent() || opacity > 0)
            setWindowOpacity(X11Window::compositorPresent() ? opacity : 1.0);
        finish();
        return;
    }
    auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(int(std::lround(seconds * 1000)));
    // Starts from the present opacity, so a fade that replaces another at 0.4 goes on from 0.4
    // without a jump.
    animation->setStartValue(windowOpacity());
    animation->setEndValue(opacity);
    animation->setEasingCurve(curve);
    connect(animation, &QPropertyAnimation::finished, this, finish);
    // The animation deletes itself when it stops; the QPointer then turns null, so later calls do
    // not touch it.
    fade_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CoverWindow::raise()
{
    if (!X11Window::raiseWindow(windowHandle()))
        QWidget::raise();
}

// QWidget::hide() is not virtual: a call through a QWidget pointer skips this override and leaves
// the fade running.
void CoverWindow::hide()
{
    if (fade_)
        fade_->stop();
    QWidget::hide();
}

void CoverWindow::pressed()
{
    if (onDismiss_)
        onDismiss_();
}

void CoverWindow::mousePressEvent(QMouseEvent*)
{
    pressed();
}

void CoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (ScreenBlur::pressNumber(event))
        pressed();
}

void CoverWindow::wheelEvent(QWheelEvent*)
{
    // Every wheel event counts, so one scroll can call onDismiss several times.
    pressed();
}

bool CoverWindow::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && ScreenBlur::pressNumber(event)) {
        pressed();
        return true;
    }
    // The base class hands mouse, key and wheel events to the handlers above, so whatever is not
    // taken here must go on to it.
    return QWidget::event(event);
}

} // namespace pellorin
