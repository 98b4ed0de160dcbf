#pragma once

#include "dock/DockPalette.h"

#include <QBrush>
#include <QWidget>

#include <array>
#include <vector>

namespace pellorin {

class AnimatedValue;

// The six fills of the assets bar, taken in turn by the assets in their order: ink; grey;
// the accent gradient; faded ink; the grey and the accent at 55 %.
std::array<QBrush, 6> assetsBarPalette(const DockPalette& palette);

// The thin bar under the assets card's figure: one capsule per asset, as wide as its share
// of the positive total (a zero or negative asset keeps a least width), 3 points apart; with
// nothing positive to share, one empty track. A change of the amounts moves the capsules on a
// spring. Draws only; clicks pass through to the card.
class AssetsBar final : public QWidget {
    Q_OBJECT

public:
    explicit AssetsBar(QWidget* parent = nullptr);

    // One amount per asset, in stored order.
    void setAmounts(const std::vector<double>& amounts);
    const std::vector<double>& amounts() const { return amounts_; }

    // The capsules' widths for `amounts` in a bar `width` wide at the dock scale `scale`;
    // empty when the bar shows the track alone. The row may be wider than the bar.
    static std::vector<double> segmentWidths(const std::vector<double>& amounts, double width, double scale);
    // Room the widget has past the bar's right end, where a row wider than the bar goes on.
    void setOverhang(double overhang);
    // The bar's own rectangle in the widget.
    QRectF barRect() const;

    // The widths as drawn now, part way through a change.
    std::vector<double> drawnWidths() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> amounts_;
    std::vector<double> fromWidths_;
    AnimatedValue* progress_;
    double overhang_ = 0;
};

} // namespace pellorin
