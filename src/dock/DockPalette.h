#pragma once

#include "store/model/DockTheme.h"

#include <QColor>
#include <QLinearGradient>

namespace pellorin {

// Whether a look wants dark or light platform chrome (scroll bars, menus, text fields).
enum class ColorScheme { light, dark };

// The colours of one resolved look. Views never make chrome colours of their own: they take
// the look from their environment (see ViewEnvironment.h) and ask it for a named member:
//
//   const DockPalette palette(ViewEnvironment::of(this).dockTheme);
//   painter.setPen(palette.ink());
//
// A "light ink" colour is lightInkColor() at some opacity. Every gradient runs from the top
// centre to the bottom centre of the shape it fills (object-bounding coordinates).
class DockPalette {
public:
    explicit constexpr DockPalette(DockTheme theme) : theme_(theme) {}

    constexpr DockTheme theme() const { return theme_; }

    // sRGB 22/24/28: the ink of the light looks and the base of every light ink entry.
    static const QColor& lightInkColor();
    // Where the wash's middle stop sits; the backdrop ink shares this breakpoint.
    static constexpr double washMiddleStop = 0.50481;

    // dark, flat, glass and flatGlass are dark looks; light and flatWhite are not.
    bool isDark() const;
    // glass and flatGlass.
    bool isGlass() const;
    // Every look but dark and light.
    bool isFlatOrGlass() const;
    ColorScheme colorScheme() const;
    // `glass` on glass and flatGlass, `other` on the other looks.
    double opacity(double other, double glass) const;
    // Factor on the opacity of card shadows: 1 on dark, 0.55 on light, 0 elsewhere.
    double shadowStrength() const;

    // Text, fills and outlines.
    QColor ink() const;
    QColor cardFill() const;
    QColor cardStroke() const;
    QColor cardHighlight() const;
    QColor track() const;
    QColor badgeFill() const;
    QColor controlHoverFill() const;
    QColor fieldFill() const;
    QColor fieldFillFocused() const;
    QColor hairline() const;
    QColor rowFill() const;
    QColor rowFillHovered() const;
    QColor controlStroke() const;
    QColor controlStrokeHovered() const;
    QColor buttonFill() const;
    QColor wellFill() const;
    QColor panelStroke() const;
    QColor notchFill() const;
    QColor dockRim() const;
    QColor focusWell() const;
    QColor colonGlyph() const;
    QColor privacySwitchOff() const;
    QColor privacySwitchRim() const;
    QColor privacySwitchWell() const;
    QColor secondHand() const;
    QColor water() const;
    QColor warning() const;
    QColor panelTint() const;
    // What shows behind a panel where no compositor blends it with the desktop: a plain
    // desktop in the look's brightness (white under the light looks), so that translucent
    // fills come out in the colours they would show over a neutral desktop.
    QColor opaqueBackdrop() const;
    QColor calloutTint() const;
    QColor veilFill() const;
    QColor veilFillHovered() const;

    // Gradients.
    QLinearGradient badgeSheen() const;
    QLinearGradient pillGradient() const;
    QLinearGradient privacySwitchFace() const;
    QLinearGradient wash() const;

    // Tints over a material: black at `dark` on dark, white at `light` on light, black at
    // `glass` on the glass looks; the flat looks give their own opaque colour.
    QColor materialTint(double dark, double light, double glass) const;
    // Like materialTint, but the flat looks give their colour at `light`.
    QColor veilTint(double dark, double light, double glass) const;

    constexpr bool operator==(const DockPalette&) const = default;

private:
    DockTheme theme_;
};

} // namespace pellorin
