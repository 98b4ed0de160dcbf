#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace pellorin {

// Follows whether a widget's window stands on one of the screens, for views that animate
// while the user does nothing (a scrolling title, a pulsing ring): they stop while the dock
// is hidden in its edge or stands off the screens and start again when it comes back.
//
//   auto* onScreen = new WindowOnScreen(this);
//   connect(onScreen, &WindowOnScreen::changed, this, &MyView::updateTicking);
//   ... isVisible() && onScreen->onScreen() ...
//
// `changed` fires whenever the window moves, shows or hides, is stowed or brought back, or the
// widget moves to another window; the answer is read afresh each time (cheap). Main thread
// only.
//
// A window hidden in its edge may still overlap a screen by its margins: its owner marks it
// stowed, and it then counts as off the screens. While stowed, nothing in it is repainted,
// every animation in it stands at its end, and a new one takes its end at once.
class WindowOnScreen : public QObject {
    Q_OBJECT

public:
    // Becomes a child of `widget`.
    explicit WindowOnScreen(QWidget* widget);
    ~WindowOnScreen() override;

    bool onScreen() const;
    // Whether `widget`'s window overlaps a screen (true when there are no screens to ask) and
    // is not stowed.
    static bool isOnScreen(const QWidget* widget);

    // Marks `window` (a top-level widget) stowed away, or back.
    static void setStowed(QWidget* window, bool stowed);
    // Whether `widget`'s window is stowed.
    static bool isStowed(const QWidget* widget);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    QWidget* widget_;
    QPointer<QWidget> window_;
};

} // namespace pellorin
