#pragma once

#include "dock/FrameClock.h"
#include "store/model/DockEdge.h"

#include <QElapsedTimer>
#include <QWidget>

namespace pellorin {

// The bubble beside the hydration card while a drink is due: a pulsing red beacon with an
// exclamation mark and the words "Drink water", its tail pointing at the dock. It takes no
// clicks. Lengths are card points times the dock scale; the look comes from the view
// environment (the host sets it). The beacon runs while the callout is on screen and not a
// preview, twelve frames a second on the FrameClock.
class HydrationCallout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double sideHeight = 116.599;
    static constexpr double acrossHeight = 157.309;

    explicit HydrationCallout(DockEdge edge, QWidget* parent = nullptr);

    DockEdge edge() const { return edge_; }
    QString text() const;
    QSize sizeHint() const override;
    bool isAnimating() const { return frame_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Padding in card points: top, leading, bottom, trailing.
    QMarginsF padding() const;
    QSizeF contentSize() const;
    QFont wordsFont() const;
    QFont markFont() const;

    DockEdge edge_;
    QElapsedTimer clock_;
    FrameClock::Frame frame_;
};

} // namespace pellorin
