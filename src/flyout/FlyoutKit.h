#pragma once

#include "dock/DockPalette.h"
#include "dock/WholePixels.h"
#include "flyout/EnvironmentSized.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QEasingCurve>
#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QSizePolicy>
#include <QWidget>

#include <cmath>
#include <optional>
#include <utility>

namespace pellorin::kit {

// The flyout size in `widget`'s environment.
FlyoutSize flyoutSize(const QWidget* widget);
// `base` scaled for the flyout size in `widget`'s environment (half-point grid).
double scaled(const QWidget* widget, double base);
// The palette of the look in `widget`'s environment.
DockPalette palette(const QWidget* widget);

// The general system font at `size` logical pixels and `weight`.
QFont systemFont(double size, QFont::Weight weight = QFont::Normal);

// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

// The colour `t` of the way from `from` to `to`, every channel and alpha mixed linearly.
QColor mix(const QColor& from, const QColor& to, double t);

// Light ink at `opacity`.
QColor lightInk(double opacity);

// Puts an accent glow of `blurRadius` around `widget` at `strength` (0 to 1, alpha of the
// accent colour), or takes it away at 0: the glow of prominent buttons and focused fields.
void setAccentGlow(QWidget* widget, double blurRadius, double strength);

// Tells every widget inside `root` that its environment changed (they read their look and
// size afresh) and repaints it: for views moved under a root with another look or size.
void retellEnvironment(QWidget* root);

// Settles every layout inside `root` at once, innermost first. A nested layout (or a view
// sized by its content, such as the flyout card) tells its parent of a new size only when its
// own layout request is handled, one level per turn of the event loop; after this, `root`
// measures with every change made so far.
void settleLayouts(QWidget* root);

// What a flyout last read of its environment: the look and the flyout size.
using SeenEnvironment = std::optional<std::pair<DockTheme, FlyoutSize>>;

// How a flyout's environment compares with what it read before.
enum class EnvironmentTurn {
    // The same look and size as before: nothing to do.
    same,
    // Read for the first time: the flyout sets its lengths.
    first,
    // Another look or size than before (the flyout moved under another root).
    changed,
};

// Reads the look and size in `flyout`'s environment into `seen`. When they differ from a
// reading before, every view inside reads them afresh (the views were made under the old
// root) and takes its new size at once rather than over the next few turns of the loop
// (retellEnvironment, then settleLayouts). The flyout then sets its own lengths for anything
// but `same`.
EnvironmentTurn followEnvironment(QWidget* flyout, SeenEnvironment& seen);

// A picture of `widget` and its children as they paint themselves, on a transparent ground:
// unlike QWidget::grab, nothing of the palette's window colour is laid under what is not
// painted (a bubble's rounded corners, the margins around it).
QPixmap picture(QWidget* widget);
// The same picture taken into `into` where that has the size and pixel ratio already and
// nothing else holds it (painting over it takes no fresh memory, the most of a picture's cost
// in some builds), else into a new one.
void picture(QPixmap& into, QWidget* widget);

// The muted text of captions: white at 68 % (74 % on the glass looks) on dark looks, light
// ink at 66 % on light ones.
QColor mutedText(const DockPalette& palette);

// The secondary ink of small status texts and glyphs: white at 55 % (60 % on the glass
// looks) on dark looks, light ink at 50 % on light ones.
QColor secondaryInk(const DockPalette& palette);

// The shared spring curve and its settling time, for animations driven by AnimatedValue.
QEasingCurve springEasing(double response, double dampingFraction);
int springMilliseconds(double response, double dampingFraction);

// A small square control of a fixed side in flyout points (scaled by the flyout size), measured
// again whenever its environment changes (EnvironmentSized):
//
//   class DoneToggle final : public kit::FlyoutSquare<QAbstractButton> {
//   public:
//       explicit DoneToggle(QWidget* parent) : FlyoutSquare(22, parent) {}
//   };
template <class Base>
class FlyoutSquare : public EnvironmentSized<Base> {
public:
    template <class... Arguments>
    explicit FlyoutSquare(double side, Arguments&&... arguments)
        : EnvironmentSized<Base>(std::forward<Arguments>(arguments)...), side_(side)
    {
        this->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int side = wholePixels(scaled(this, side_));
        return {side, side};
    }

private:
    double side_;
};

} // namespace pellorin::kit
