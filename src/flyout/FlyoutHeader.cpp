/*
 * Draws one line of two texts on a shared baseline and reports the size that line wants. The
 * setters store a new text, then ask for a new layout and a repaint, since both the size hint and
 * the drawing depend on it. Fonts and colours are looked up from the widget's environment on each
 * call instead of being kept, so measuring and painting follow whatever that environment holds at
 * the time.
 */
#include "flyout/FlyoutHeader.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pellorin {

namespace {

// The platform's default gap between the title and the secondary text.
constexpr double gap = 8;

} // namespace

FlyoutHeader::FlyoutHeader(const QString& title, const QString& trailing, QWidget* parent)
    : EnvironmentSized(parent), title_(title), trailing_(trailing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FlyoutHeader::setTitle(const QString& title)
{
    title_ = title;
    updateGeometry();
    update();
}

void FlyoutHeader::setTrailing(const QString& trailing)
{
    trailing_ = trailing;
    updateGeometry();
    update();
}

QFont FlyoutHeader::titleFont() const
{
    return kit::systemFont(kit::scaled(this, 16), QFont::DemiBold);
}

QFont FlyoutHeader::trailingFont() const
{
    return dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 12));
}

QSize FlyoutHeader::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF trailing(trailingFont());
    // Ascent and descent are taken separately from whichever font reaches further, because the
    // texts share a baseline: ascents 15 and 11 with descents 4 and 5 need 20, more than either
    // font's own 19 or 16.
    const double ascent = std::max(title.ascent(), trailing.ascent());
    const double descent = std::max(title.descent(), trailing.descent());
    const double width =
        title.horizontalAdvance(title_) + (trailing_.isEmpty() ? 0 : gap + trailing.horizontalAdvance(trailing_));
    return {wholePixels(width), wholePixels(ascent + descent)};
}

void FlyoutHeader::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const QFont titleFace = titleFont();
    const QFont trailingFace = trailingFont();
    const QFontMetricsF title(titleFace);
    const QFontMetricsF trailing(trailingFace);
    const double baseline = std::max(title.ascent(), trailing.ascent());

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double trailingWidth = trailing_.isEmpty() ? 0 : trailing.horizontalAdvance(trailing_);
    // Only the title gives way when space is short: a width of 200 with a trailing text of 50
    // leaves it 200 − 58 = 142. The clamp below turns a negative remainder into 0.
    const double titleRoom = width() - (trailing_.isEmpty() ? 0 : trailingWidth + gap);
    painter.setFont(titleFace);
    painter.setPen(palette.ink());
    painter.drawText(QPointF(0, baseline), title.elidedText(title_, Qt::ElideRight, std::max(titleRoom, 0.0)));

    if (trailing_.isEmpty())
        return;
    painter.setFont(trailingFace);
    painter.setPen(palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.55, 0.60)) : kit::lightInk(0.50));
    painter.drawText(QPointF(width() - trailingWidth, baseline), trailing_);
}

} // namespace pellorin
