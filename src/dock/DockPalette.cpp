/*
 * Maps each of the six looks to the colours, gradients and opacities that the dock paints with.
 * Most getters list one value per look and let pick choose by theme_; others branch on isDark or
 * isGlass, or go through materialTint and veilTint, which share one recipe between several
 * surfaces. Nothing is cached beyond the light ink colour, so a result depends only on the
 * palette's theme and on the accent and signal colours fetched from elsewhere.
 */
#include "dock/DockPalette.h"

#include "dock/AccentColors.h"

#include <QtGlobal>

#include <initializer_list>
#include <utility>

namespace pellorin {

namespace {

// One value per look, in the order of DockTheme's cases.
template <class T>
struct PerLook {
    // Values are given by position, so this order must match every brace list below. Two swapped
    // entries of the same type still compile and simply show up in the wrong look.
    T dark;
    T light;
    T flat;
    T flatWhite;
    T glass;
    T flatGlass;
};

template <class T>
T select(DockTheme theme, PerLook<T> values)
{
    // There is no default case, so a compiler that checks enum switches can point here when a look
    // is added. The new look then needs a field in PerLook and a value in each list.
    switch (theme) {
    case DockTheme::dark:
        return std::move(values.dark);
    case DockTheme::light:
        return std::move(values.light);
    case DockTheme::flat:
        return std::move(values.flat);
    case DockTheme::flatWhite:
        return std::move(values.flatWhite);
    case DockTheme::glass:
        return std::move(values.glass);
    case DockTheme::flatGlass:
        return std::move(values.flatGlass);
    }
    // Reaching this point is undefined behaviour, so the theme must be one of the six named cases.
    // The return after it only gives the function a value on every path.
    Q_UNREACHABLE();
    return std::move(values.dark);
}

// The two pick overloads name their value type because a template cannot deduce it from a bare
// brace list. A list of colours fits only this one, as a QColor does not convert to a gradient.
QColor pick(DockTheme theme, PerLook<QColor> values)
{
    return select(theme, std::move(values));
}

QLinearGradient pick(DockTheme theme, PerLook<QLinearGradient> values)
{
    return select(theme, std::move(values));
}

QColor rgb(int red, int green, int blue, double opacity = 1)
{
    QColor color(red, green, blue);
    color.setAlphaF(float(opacity));
    return color;
}

QColor white(double opacity = 1)
{
    return rgb(255, 255, 255, opacity);
}

QColor black(double opacity = 1)
{
    return rgb(0, 0, 0, opacity);
}

QColor lightInk(double opacity)
{
    QColor color = DockPalette::lightInkColor();
    color.setAlphaF(float(opacity));
    return color;
}

QColor clear()
{
    return QColor(Qt::transparent);
}

// A vertical gradient through the given stops.
QLinearGradient vertical(std::initializer_list<std::pair<double, QColor>> stops)
{
    // Object mode measures from 0 to 1 across the painted shape's bounding box, so the same
    // gradient runs from top to bottom at any size.
    QLinearGradient gradient(0.5, 0, 0.5, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    for (const auto& [location, color] : stops)
        gradient.setColorAt(location, color);
    return gradient;
}

QLinearGradient fromTo(const QColor& top, const QColor& bottom)
{
    return vertical({{0, top}, {1, bottom}});
}

QLinearGradient alone(const QColor& color)
{
    // Equal end stops give a solid fill, which lets plain looks share a return type with those
    // that have a real gradient.
    return fromTo(color, color);
}

} // namespace

const QColor& DockPalette::lightInkColor()
{
    static const QColor color(22, 24, 28);
    return color;
}

bool DockPalette::isDark() const
{
    // Both glass looks count as dark, so anything that branches on this gives them the dark
    // variant.
    return theme_ != DockTheme::light && theme_ != DockTheme::flatWhite;
}

bool DockPalette::isGlass() const
{
    return theme_ == DockTheme::glass || theme_ == DockTheme::flatGlass;
}

bool DockPalette::isFlatOrGlass() const
{
    // True for four looks: flat, flatWhite, glass and flatGlass.
    return theme_ != DockTheme::dark && theme_ != DockTheme::light;
}

ColorScheme DockPalette::colorScheme() const
{
    return isDark() ? ColorScheme::dark : ColorScheme::light;
}

double DockPalette::opacity(double other, double glass) const
{
    return isGlass() ? glass : other;
}

double DockPalette::shadowStrength() const
{
    // Only dark and light have a shadow, light at 55 % of the strength; the flat and glass looks
    // get 0.
    return select<double>(theme_, {1.0, 0.55, 0, 0, 0, 0});
}

QColor DockPalette::ink() const
{
    return pick(theme_, {white(), lightInk(1), white(), lightInk(1), white(), white()});
}

QColor DockPalette::cardFill() const
{
    // The first four looks are opaque. The glass looks add only 10 or 12 % white, so what lies
    // behind the card stays visible.
    return pick(theme_, {black(), white(), black(), rgb(255, 255, 255), white(0.10), white(0.12)});
}

QColor DockPalette::cardStroke() const
{
    return pick(theme_, {rgb(33, 33, 33), rgb(226, 228, 232), rgb(38, 38, 38), rgb(221, 221, 225), white(0.22),
                         white(0.18)});
}

QColor DockPalette::cardHighlight() const
{
    // Clear means fully transparent: both flat looks and flatGlass show no highlight.
    return pick(theme_, {white(0.50), lightInk(0.06), clear(), clear(), white(0.45), clear()});
}

QColor DockPalette::track() const
{
    return pick(theme_, {white(0.05), lightInk(0.06), rgb(38, 38, 38), rgb(230, 230, 234), white(0.12), white(0.12)});
}

QColor DockPalette::badgeFill() const
{
    return pick(theme_, {rgb(38, 38, 38), rgb(230, 232, 236), rgb(38, 38, 38), rgb(240, 240, 242), white(0.14),
                         white(0.14)});
}

QColor DockPalette::controlHoverFill() const
{
    return pick(theme_, {black(0.65), white(0.75), black(), rgb(255, 255, 255), white(0.10), white(0.10)});
}

QColor DockPalette::fieldFill() const
{
    return pick(theme_, {black(0.45), white(0.90), rgb(34, 34, 34), rgb(255, 255, 255), black(0.22), black(0.22)});
}

QColor DockPalette::fieldFillFocused() const
{
    // Focus thins the black over dark and glass fields, from 0.45 to 0.35 and from 0.22 to 0.14,
    // while the light field goes from 90 % white to solid white.
    return pick(theme_, {black(0.35), white(), rgb(38, 38, 38), rgb(255, 255, 255), black(0.14), black(0.14)});
}

QColor DockPalette::hairline() const
{
    return pick(theme_, {rgb(66, 66, 66), rgb(220, 222, 227), rgb(71, 71, 71), rgb(210, 210, 214), white(0.26),
                         white(0.26)});
}

QColor DockPalette::rowFill() const
{
    return pick(theme_, {white(0.07), lightInk(0.05), black(), rgb(255, 255, 255), white(0.10), white(0.10)});
}

QColor DockPalette::rowFillHovered() const
{
    // Hovering strengthens the overlay in the see-through looks, such as white from 0.07 to 0.12
    // in dark. The flat looks swap one solid colour for another, black to (40, 40, 40).
    return pick(theme_, {white(0.12), lightInk(0.09), rgb(40, 40, 40), rgb(250, 250, 251), white(0.16), white(0.16)});
}

QColor DockPalette::controlStroke() const
{
    return pick(theme_, {white(0.10), lightInk(0.10), rgb(38, 38, 38), rgb(221, 221, 225), white(0.18), white(0.18)});
}

QColor DockPalette::controlStrokeHovered() const
{
    return pick(theme_, {white(0.24), lightInk(0.20), rgb(74, 74, 74), rgb(200, 200, 205), white(0.34), white(0.34)});
}

QColor DockPalette::buttonFill() const
{
    return pick(theme_, {white(0.10), lightInk(0.07), rgb(38, 38, 38), rgb(228, 228, 232), white(0.14), white(0.14)});
}

QColor DockPalette::wellFill() const
{
    return pick(theme_, {black(0.35), lightInk(0.08), rgb(34, 34, 34), rgb(228, 228, 232), black(0.22), black(0.22)});
}

QColor DockPalette::panelStroke() const
{
    return pick(theme_, {black(), lightInk(0.14), rgb(46, 46, 46), rgb(214, 214, 218), white(0.26), white(0.26)});
}

QColor DockPalette::notchFill() const
{
    return pick(theme_, {black(), white(), black(), rgb(255, 255, 255), black(0.50), black(0.50)});
}

QColor DockPalette::dockRim() const
{
    // Unlike the other strokes, the rim is translucent white in the flat looks too, so it blends
    // with whatever it is drawn over.
    return pick(theme_, {black(), lightInk(0.10), white(0.14), white(0.45), white(0.28), white(0.28)});
}

QColor DockPalette::focusWell() const
{
    return pick(theme_, {black(0.50), lightInk(0.05), rgb(20, 20, 20), rgb(240, 240, 242), black(0.18), black(0.18)});
}

QColor DockPalette::colonGlyph() const
{
    return pick(theme_, {rgb(98, 98, 98), rgb(166, 170, 178), rgb(122, 122, 122), rgb(166, 170, 178), white(0.45),
                         white(0.45)});
}

QColor DockPalette::privacySwitchOff() const
{
    return pick(theme_, {white(0.22), lightInk(0.20), rgb(71, 71, 71), rgb(201, 201, 207), white(0.85), white(0.60)});
}

QColor DockPalette::privacySwitchRim() const
{
    return pick(theme_, {rgb(66, 66, 66), rgb(197, 200, 208), rgb(71, 71, 71), rgb(195, 195, 202), white(0.40),
                         white(0.30)});
}

QColor DockPalette::privacySwitchWell() const
{
    return pick(theme_, {rgb(17, 17, 17), rgb(215, 218, 225), rgb(19, 19, 19), rgb(214, 214, 221), black(0.30),
                         black(0.26)});
}

QColor DockPalette::secondHand() const
{
    // The glass looks take the plain ink, which is white for them, in place of the accent.
    return isGlass() ? ink() : accentColor();
}

QColor DockPalette::water() const
{
    return isDark() ? hydrationCyanColor() : rgb(0, 121, 184);
}

QColor DockPalette::warning() const
{
    return isDark() ? warningAmberColor() : rgb(168, 95, 0);
}

QColor DockPalette::panelTint() const
{
    return materialTint(0.55, 0.72, 0.2);
}

QColor DockPalette::opaqueBackdrop() const
{
    // Has full alpha in every look, unlike panelTint, so it can back a picture that must not show
    // through. The glass looks get the dark grey.
    return isDark() ? rgb(48, 48, 50) : white();
}

QColor DockPalette::calloutTint() const
{
    return materialTint(0.92, 0.95, 0.3);
}

QColor DockPalette::veilFill() const
{
    // The middle value, 0.86, also sets the opacity of both flat looks; see veilTint.
    return veilTint(0.76, 0.86, 0.55);
}

QColor DockPalette::veilFillHovered() const
{
    // Each opacity is 0.06 or 0.07 above veilFill, so a hovered veil hides more of what is under
    // it.
    return veilTint(0.82, 0.92, 0.62);
}

QLinearGradient DockPalette::badgeSheen() const
{
    return isDark() ? fromTo(white(0.26), white(0.09)) : fromTo(lightInk(0.10), lightInk(0.03));
}

QLinearGradient DockPalette::pillGradient() const
{
    return pick(theme_, {fromTo(black(), rgb(60, 60, 60)), fromTo(white(), rgb(240, 241, 243)), alone(rgb(38, 38, 38)),
                         alone(rgb(240, 240, 242)), fromTo(white(0.18), white(0.06)), alone(white(0.12))});
}

QLinearGradient DockPalette::privacySwitchFace() const
{
    return pick(theme_, {fromTo(rgb(63, 63, 67), rgb(29, 29, 32)), fromTo(rgb(255, 255, 255), rgb(244, 245, 248)),
                         fromTo(rgb(53, 53, 53), rgb(28, 28, 28)), fromTo(rgb(255, 255, 255), rgb(240, 240, 242)),
                         fromTo(white(0.88), white(0.66)), fromTo(white(0.78), white(0.56))});
}

QLinearGradient DockPalette::wash() const
{
    // Dark and light are strongest at the middle stop and fade equally to both ends, dark from
    // 0.50 to 0.25. The glass look instead runs from a faint white to a faint black.
    return pick(theme_, {vertical({{0, black(0.25)}, {washMiddleStop, black(0.50)}, {1, black(0.25)}}),
                         vertical({{0, white(0.45)}, {washMiddleStop, white(0.70)}, {1, white(0.45)}}),
                         alone(black(0.14)), alone(white(0.10)), fromTo(white(0.06), black(0.06)),
                         alone(white(0.04))});
}

QColor DockPalette::materialTint(double dark, double light, double glass) const
{
    // The flat looks ignore all three opacities and stay opaque, which is what lets DockGlass use
    // them when there is no compositor. For panelTint the others come out as black at 0.55, white
    // at 0.72 and, for both glass looks, black at 0.2.
    return pick(theme_, {black(dark), white(light), rgb(13, 13, 13), rgb(245, 245, 247), black(glass), black(glass)});
}

QColor DockPalette::veilTint(double dark, double light, double glass) const
{
    // Here the flat looks are see-through, and both use the `light` opacity, the dark one
    // included: veilFill gives flat (13, 13, 13) at 0.86, not 0.76. Changing `light` therefore
    // alters three looks.
    return pick(theme_, {black(dark), white(light), rgb(13, 13, 13, light), rgb(218, 218, 223, light), black(glass),
                         black(glass)});
}

} // namespace pellorin
