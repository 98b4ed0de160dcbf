#pragma once

#include "dock/DockPalette.h"

#include <QWidget>

class QVBoxLayout;

namespace pellorin {

// The foot of a flyout where the user adds something: a hairline rule, then the composer's
// controls 12 points below it. Inside a FlyoutCard the card draws the rule across its whole
// body, past the padding of the column the bar stands in; elsewhere the bar draws it across
// its own width.
class FlyoutComposerBar final : public QWidget {
    Q_OBJECT
public:
    explicit FlyoutComposerBar(QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The rule's top, in the bar's coordinates.
    double ruleTop() const;
    // White at 9 % (16 % on the glass looks) on dark looks, light ink at 10 % on light ones.
    static QColor ruleColor(const DockPalette& palette);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMetrics();

    QWidget* content_;
    QVBoxLayout* layout_;
};

} // namespace pellorin
