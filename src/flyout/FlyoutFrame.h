#pragma once

#include <QString>
#include <QWidget>

class QEvent;
class QVBoxLayout;

namespace pellorin {

class FlyoutCard;
class FlyoutHeader;

namespace kit {

// Puts `body` in a flyout card `bodyWidth` points wide that fills `flyout` edge to edge (a
// layout without margins), and returns the card.
FlyoutCard* fillWithCard(QWidget* flyout, QWidget* body, double bodyWidth);

// The frame most flyouts are built in: the card around the body, the body's column (no
// margins, its views at the top) and the header that heads it.
struct FlyoutFrame {
    FlyoutCard* card = nullptr;
    QVBoxLayout* column = nullptr;
    FlyoutHeader* header = nullptr;
};

// Puts `body` in a card that fills `flyout` (fillWithCard) and lays it out in a column whose
// first view is a header titled `title`.
FlyoutFrame frameFlyout(QWidget* flyout, QWidget* body, double bodyWidth, const QString& title);

// A flyout whose lengths follow its environment (applyMetrics, called again whenever the
// environment changes) and whose card, sized by its content, has the layout around the flyout
// measure it again whenever its size changes.
class MeasuredFlyout : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // Sets every length that depends on the flyout size and typeface.
    virtual void applyMetrics() = 0;
    bool event(QEvent* event) override;
};

} // namespace kit

} // namespace pellorin
