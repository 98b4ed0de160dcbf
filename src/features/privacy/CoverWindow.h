#pragma once

#include "features/privacy/CoverPane.h"

#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace pellorin {

// A cover over one screen: a frameless override-redirect window at the screen's geometry,
// which the window manager neither stacks nor focuses, so nothing it manages comes above it
// and the user's window keeps the keyboard. It paints black (dark) or the screen's frosted
// picture (an even frosted grey without one), the upper frost pane adding the sheen. A click,
// key, scroll or swipe that reaches it calls `onDismiss`. Fades run on the window's opacity
// where a compositor blends it; elsewhere the window appears and goes at once.
class CoverWindow final : public QWidget, public CoverPane {
    Q_OBJECT

public:
    CoverWindow(const CoverPaneSpec& spec, std::function<void()> onDismiss);
    ~CoverWindow() override;

    // A pane owned by the screen cover, deleted later when let go.
    static std::shared_ptr<CoverPane> make(const CoverPaneSpec& spec, std::function<void()> onDismiss);

    const CoverPaneSpec& spec() const { return spec_; }

    // Draws the pane's content (the gallery and tests draw it into an image).
    static void paintPane(QPainter& painter, const QRectF& rect, const CoverPaneSpec& spec);

    void showRaised(double opacity) override;
    void fadeTo(double opacity, double seconds, const QEasingCurve& curve, std::function<void()> done) override;
    void raise() override;
    void hide() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void pressed();

    CoverPaneSpec spec_;
    std::function<void()> onDismiss_;
    QPointer<QPropertyAnimation> fade_;
};

} // namespace pellorin
