/*
 * Shows one Wi-Fi state as a card row with a symbol, a title and a summary line. setState() stores
 * the state and derives the selection and the symbol name from it, and paintEvent() reads the
 * stored state again for the texts, the ink and the signal bars. sizeHint() and paintEvent() use
 * the same fonts and gaps, so a change to one has to be made in the other.
 */
#include "features/status/WiFiHero.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/status/WiFiGlyph.h"
#include "flyout/FlyoutKit.h"
#include "flyout/SymbolReplace.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pellorin {

// symbol() reads state_ while the members are still being initialised, which works because state_
// is declared before symbol_.
WiFiHero::WiFiHero(QWidget* parent) : FlyoutRowCard(parent), symbol_(new SymbolReplace(this, symbol()))
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void WiFiHero::setState(const WiFiState& state)
{
    // The state is stored first because symbol() works from state_, not from the argument.
    state_ = state;
    setSelected(state.isConnected);
    symbol_->setName(symbol());
    update();
}

QString WiFiHero::title() const
{
    if (!state_.isPresent)
        return tr("No Wi\u2011Fi");
    if (!state_.isPoweredOn)
        return tr("Wi\u2011Fi is off");
    if (!state_.isConnected)
        return tr("Not connected");
    return state_.ssid ? *state_.ssid : tr("Connected");
}

QString WiFiHero::symbol() const
{
    if (state_.isPresent && state_.isPoweredOn)
        return state_.isConnected ? QStringLiteral("wifi") : QStringLiteral("wifi.exclamationmark");
    return QStringLiteral("wifi.slash");
}

QSize WiFiHero::sizeHint() const
{
    const QFontMetricsF title(kit::systemFont(kit::scaled(this, 15), QFont::DemiBold));
    const QFontMetricsF detail(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 11)));
    // The height is both text lines, the gap of 2 between them and a padding of 10 above and
    // below.
    return {200, wholePixels(title.height() + kit::scaled(this, 2) + detail.height() + 2 * kit::scaled(this, 10))};
}

void WiFiHero::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double padding = kit::scaled(this, 12);
    const double frame = kit::scaled(this, 30);
    const QColor symbolInk = state_.isConnected ? palette.ink() : kit::secondaryInk(palette);
    const double side = kit::scaled(this, 20) * 1.2;
    const QRectF box(padding + (frame - side) / 2, height() / 2.0 - side / 2, side, side);
    // The name to draw is handed in by SymbolReplace. "wifi" is drawn from state_, so a change of
    // signal shows after a plain update() although the name stays the same; the other names are
    // pixmaps made for this device pixel ratio.
    symbol_->paint(painter, box, [&](QPainter& on, const QString& name, const QRectF& at) {
        if (name == QStringLiteral("wifi"))
            WiFiGlyph::paint(on, at, state_, symbolInk);
        else
            on.drawPixmap(at.topLeft(), symbolPixmap(name, at.size(), symbolInk, devicePixelRatioF()));
    });

    const QFont titleFont = kit::systemFont(kit::scaled(this, 15), QFont::DemiBold);
    const QFont detailFont = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 11));
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    const double left = padding + frame + kit::scaled(this, 12);
    // With unscaled sizes the text starts at 12 + 30 + 12 = 54, so a row 200 wide leaves 134. A
    // very narrow row gives 0 instead of a negative width.
    const double room = std::max(0.0, width() - left - padding);
    const double top = (height() - titleMetrics.height() - kit::scaled(this, 2) - detailMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(left, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     titleMetrics.elidedText(title(), Qt::ElideRight, room));
    painter.setFont(detailFont);
    painter.setPen(kit::mutedText(palette));
    painter.drawText(QRectF(left, top + titleMetrics.height() + kit::scaled(this, 2), room, detailMetrics.height()),
                     Qt::AlignLeft | Qt::TextSingleLine,
                     detailMetrics.elidedText(state_.summary(), Qt::ElideRight, room));
}

} // namespace pellorin
