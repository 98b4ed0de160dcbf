#include "updates/RaisedPanel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace pellorin {

RaisedPanel::RaisedPanel(QWidget* content)
    : FloatingPanel(content, Behaviour{X11Window::Type::utility, true})
{
    // Takes the keyboard only once clicked.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
}

QPoint RaisedPanel::placement(const QRect& available, const QRect& body)
{
    const QRectF area(available);
    const double x = std::round(area.center().x() - body.width() / 2.0);
    const double y = std::round(area.center().y() - body.height() / 2.0 - 0.06 * area.height());
    return QPoint(static_cast<int>(x), static_cast<int>(y)) - body.topLeft();
}

void RaisedPanel::orderFront(const QSize& size, const QRect& body)
{
    resize(size);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().constFirst();
    if (screen)
        move(placement(screen->availableGeometry(), body));
    show();
    raise();
}

void RaisedPanel::setShowsTaskbarEntry(bool shows)
{
    if (shows == showsTaskbarEntry_)
        return;
    showsTaskbarEntry_ = shows;
    applyTaskbarEntry();
}

void RaisedPanel::applyTaskbarEntry()
{
    // The panel's own hints keep it out of the taskbar; this undoes that when an entry is wanted.
    X11Window::setSkipTaskbar(windowHandle(), !showsTaskbarEntry_);
}

void RaisedPanel::showEvent(QShowEvent* event)
{
    FloatingPanel::showEvent(event);
    if (showsTaskbarEntry_)
        applyTaskbarEntry();
}

void RaisedPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (onCancel)
            onCancel();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onDefault)
            onDefault();
        event->accept();
        return;
    default:
        FloatingPanel::keyPressEvent(event);
    }
}

bool RaisedPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere in the panel makes it key.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress && !isActiveWindow())
        activateWindow();
    const bool exposed = watched == windowHandle() && event->type() == QEvent::Expose;
    const bool handled = FloatingPanel::eventFilter(watched, event);
    // Once mapped the panel's states are written again; the entry follows them.
    if (exposed && showsTaskbarEntry_)
        applyTaskbarEntry();
    return handled;
}

} // namespace pellorin
