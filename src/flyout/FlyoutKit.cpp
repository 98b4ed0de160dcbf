/*
 * Gives flyout widgets their lengths, fonts, colours and glow from the environment they stand in,
 * and brings a whole widget tree up to date when that environment turns out to differ. The lookups
 * keep nothing between calls; the caller holds the last reading and hands it to followEnvironment,
 * which compares, stores and, on a change, first tells the views and then settles their layouts.
 * Settling first would measure views that had not yet heard of the change.
 */
#include "flyout/FlyoutKit.h"

#include "dock/AccentColors.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLayout>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace pellorin::kit {

FlyoutSize flyoutSize(const QWidget* widget)
{
    return ViewEnvironment::of(widget).flyoutSize;
}

double scaled(const QWidget* widget, double base)
{
    return pellorin::scaled(flyoutSize(widget), base);
}

DockPalette palette(const QWidget* widget)
{
    return DockPalette(ViewEnvironment::of(widget).dockTheme);
}

QFont systemFont(double size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // An unusable point size leaves the system font's own size in place, as Qt takes only sizes
    // above zero.
    if (const double points = fontPointSize(size); std::isfinite(points) && points > 0)
        font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QColor withOpacity(QColor color, double opacity)
{
    // Springs overshoot a little past 0 and 1; alpha stays within its range.
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

// Colour channels are not weighted by alpha, so the colour of a fully transparent end still
// counts: halfway from Qt::transparent, which is black at alpha 0, to white is mid grey at alpha
// 0.5. To fade a colour in, start from that same colour at alpha 0.
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

void setAccentGlow(QWidget* widget, double blurRadius, double strength)
{
    // Only a drop shadow counts as the glow. Another kind of effect is left alone at strength 0
    // but replaced at a positive one, since a widget holds one effect and setGraphicsEffect
    // deletes the one before.
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(widget->graphicsEffect());
    if (strength <= 0) {
        if (effect != nullptr)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsDropShadowEffect(widget);
        effect->setOffset(0, 0);
        widget->setGraphicsEffect(effect);
    }
    effect->setBlurRadius(blurRadius);
    effect->setColor(withOpacity(accentColor(), strength));
}

QColor lightInk(double opacity)
{
    return withOpacity(DockPalette::lightInkColor(), opacity);
}

QColor mutedText(const DockPalette& palette)
{
    if (palette.isDark())
        return withOpacity(Qt::white, palette.opacity(0.68, 0.74));
    return lightInk(0.66);
}

QColor secondaryInk(const DockPalette& palette)
{
    if (palette.isDark())
        return withOpacity(Qt::white, palette.opacity(0.55, 0.60));
    return lightInk(0.50);
}

QEasingCurve springEasing(double response, double dampingFraction)
{
    return springCurve(response, dampingFraction);
}

int springMilliseconds(double response, double dampingFraction)
{
    return springDurationMs(response, dampingFraction);
}

bool environmentChanged(const QEvent* event)
{
    return event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange;
}

void retellEnvironment(QWidget* root)
{
    for (QWidget* child : root->findChildren<QWidget*>()) {
        ViewEnvironment::ChangeEvent change;
        QCoreApplication::sendEvent(child, &change);
        child->update();
    }
}

void settleLayouts(QWidget* root)
{
    const QList<QWidget*> inside = root->findChildren<QWidget*>();
    // findChildren lists a parent before its descendants, so walking the list backwards reaches
    // the inner widgets first.
    for (auto it = inside.crbegin(); it != inside.crend(); ++it) {
        if (QLayout* layout = (*it)->layout()) {
            layout->invalidate();
            layout->activate();
        }
        // A view that sizes itself from its content without a layout (the flyout card) hears
        // of the content's new size through a posted layout request; until it has, the layout
        // around it keeps its old size.
        QCoreApplication::sendPostedEvents(*it, QEvent::LayoutRequest);
    }
}

EnvironmentTurn followEnvironment(QWidget* flyout, SeenEnvironment& seen)
{
    const EnvironmentValues environment = ViewEnvironment::of(flyout);
    const std::pair now(environment.dockTheme, environment.flyoutSize);
    if (seen == now)
        return EnvironmentTurn::same;
    const bool first = !seen;
    // Stored before the views are told, so a nested call that finds the same environment returns
    // `same` and starts no second round.
    seen = now;
    if (first)
        return EnvironmentTurn::first;
    retellEnvironment(flyout);
    settleLayouts(flyout);
    return EnvironmentTurn::changed;
}

QPixmap picture(QWidget* widget)
{
    QPixmap result;
    picture(result, widget);
    return result;
}

void picture(QPixmap& into, QWidget* widget)
{
    const qreal dpr = widget->devicePixelRatioF();
    // A pixmap that shares its data would be copied as soon as it is painted on, so it is replaced
    // instead. At ratio 1.5 a widget of 100 by 40 needs 150 by 60 pixels.
    if (into.isNull() || !into.isDetached() || into.devicePixelRatio() != dpr
        || into.size() != widget->size() * dpr) {
        into = QPixmap(widget->size() * dpr);
        into.setDevicePixelRatio(dpr);
    }
    // Clears the last picture, which would otherwise show through wherever the widgets paint
    // nothing.
    into.fill(Qt::transparent);
    widget->render(&into, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace pellorin::kit
