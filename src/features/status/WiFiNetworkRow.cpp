/*
 * Presents one network as a clickable strip with an optional password line below it. setLook()
 * copies the outside state into the row and brings the child widgets, the size and the painting in
 * line with it. Clicks and typed passwords leave through onJoin_ and a cancel through onCancel_;
 * the row does not change its own joining or asking flags, but waits for the next setLook().
 * buttonHeight() is the border between strip and password line for layout, painting and mouse
 * handling alike.
 */
#include "features/status/WiFiNetworkRow.h"

#include "dock/AccentColors.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "features/status/WiFiGlyph.h"
#include "flyout/ActivityIndicator.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutSecureField.h"
#include "store/DebugLog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace pellorin {

// The field and both buttons are children of line_, so line_ must be created before them, as the
// member order ensures, and hiding it hides them too.
WiFiNetworkRow::WiFiNetworkRow(JoinAction onJoin, std::function<void()> onCancel, QWidget* parent)
    : FlyoutRowCard(parent)
    , onJoin_(std::move(onJoin))
    , onCancel_(std::move(onCancel))
    , indicator_(new ActivityIndicator(12, this))
    , line_(new QWidget(this))
    , field_(new FlyoutSecureField(tr("Password"), line_))
    , join_(new FlyoutButton(tr("Join"), {}, true, false, line_))
    , cancel_(new FlyoutIconButton(QStringLiteral("xmark"), 22, false, tr("Cancel"), line_))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(line_);
    layout->addWidget(field_, 1);
    addButton(layout, join_);
    addButton(layout, cancel_);
    line_->hide();
    indicator_->hide();
    join_->setEnabled(false);
    connect(field_, &FlyoutSecureField::textEdited, this,
            [this](const QString& text) { join_->setEnabled(!text.isEmpty() && !isJoining_); });
    connect(field_, &FlyoutSecureField::submitted, this, &WiFiNetworkRow::submit);
    connect(join_, &QAbstractButton::clicked, this, &WiFiNetworkRow::submit);
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    field_->editor()->installEventFilter(this);
    new CursorArea(this, Qt::PointingHandCursor);
}

QString WiFiNetworkRow::accessibilityText(const WiFiNetwork& network, bool isCurrent)
{
    // The probe claims to be connected because signalBand() gives no band otherwise; the network
    // itself need not be joined. A reading of -60 on a secured network called Home gives "Home,
    // Good signal, secure".
    WiFiState probe{true, true, true, network.ssid, network.rssi, {}};
    QString text = network.ssid + QStringLiteral(", ") + WiFiState::bandWord(probe.signalBand().value_or(0))
                   + tr(" signal");
    if (network.isSecure)
        text += tr(", secure");
    if (isCurrent)
        text += tr(", connected");
    return text;
}

namespace {

// A row as the debug log names it: by its kind, never by the network's name.
QString logKind(const WiFiNetwork& network)
{
    return network.isSecure ? QStringLiteral("secured") : QStringLiteral("open");
}

} // namespace

void WiFiNetworkRow::setLook(const WiFiNetwork& network, bool isCurrent, bool isJoining, bool asksPassword)
{
    // Worked out before asksPassword_ is overwritten, since it compares the old value with the new
    // one. The typed text is cleared only on this change from asking to not asking, so a repeated
    // setLook() during a retry keeps it.
    const bool closing = asksPassword_ && !asksPassword;
    if (isCurrent != isCurrent_ || asksPassword != asksPassword_)
        debugLog(QStringLiteral("wifi row %1 current=%2 asks=%3")
                     .arg(logKind(network), isCurrent ? QStringLiteral("true") : QStringLiteral("false"),
                          asksPassword ? QStringLiteral("true") : QStringLiteral("false")));
    // The fields are set before the size, the placement and the painting are renewed below,
    // because sizeHint(), place() and paintEvent() read them.
    network_ = network;
    isCurrent_ = isCurrent;
    isJoining_ = isJoining;
    asksPassword_ = asksPassword;
    setSelected(isCurrent);
    setTracksHover(!isCurrent);
    // Turning off hover tracking is paired with dropping the hover state, for a row that becomes
    // current under the pointer.
    if (isCurrent)
        setHovered(false);
    setCursor(isCurrent ? Qt::ArrowCursor : Qt::PointingHandCursor);
    indicator_->setVisible(isJoining);
    // A join can start or end without an edit of the text, so the button is worked out here as
    // well as in the textEdited handler.
    join_->setEnabled(!field_->text().isEmpty() && !isJoining);
    if (closing)
        field_->clear();
    if (line_->isVisible() != asksPassword) {
        line_->setVisible(asksPassword);
        updateGeometry();
    }
    setAccessibleName(accessibilityText(network, isCurrent));
    place();
    update();
}

void WiFiNetworkRow::click()
{
    // The empty string means no password, even if something is typed in the open line; only
    // submit() sends the typed text.
    if (!isCurrent_ && !isJoining_ && onJoin_)
        onJoin_({});
}

void WiFiNetworkRow::submit()
{
    // The text is copied before the callback runs, so the callback may lead to the field being
    // cleared. The checks are repeated here because the field's submitted signal does not pass
    // through the Join button and its enabled state.
    const QString password = field_->text();
    if (password.isEmpty() || isJoining_ || !onJoin_)
        return;
    onJoin_(password);
}

double WiFiNetworkRow::buttonHeight() const
{
    return kit::scaled(this, 40);
}

QSize WiFiNetworkRow::sizeHint() const
{
    double height = buttonHeight();
    if (asksPassword_)
        height += kit::scaled(this, 8) + line_->sizeHint().height() + kit::scaled(this, 10);
    return {200, wholePixels(height)};
}

void WiFiNetworkRow::place()
{
    const double padding = kit::scaled(this, 12);
    const double side = kit::scaled(this, 14);
    // The indicator is centred on the button strip, not on the whole row. On a secured row it
    // moves a further 20 to the left to clear the lock: a row 300 wide puts it at 300 - 12 - 14 -
    // 20 = 254.
    indicator_->setGeometry(QRectF(width() - padding - side - (network_.isSecure ? kit::scaled(this, 20) : 0),
                                   (buttonHeight() - side) / 2, side, side)
                                .toAlignedRect());
    const double inset = kit::scaled(this, 10);
    // The cast relies on the constructor having given line_ a QHBoxLayout. Margins and spacing are
    // set before line_->sizeHint() is read below, because they are part of that hint.
    auto* layout = static_cast<QHBoxLayout*>(line_->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(qRound(kit::scaled(this, 6)));
    line_->setGeometry(QRectF(inset, buttonHeight() + kit::scaled(this, 8), width() - 2 * inset,
                              line_->sizeHint().height())
                           .toAlignedRect());
}

bool WiFiNetworkRow::event(QEvent* event)
{
    // The scaled sizes can change without a resize event, so the children are placed again and the
    // parent layout is told to ask for the new size.
    if (kit::environmentChanged(event)) {
        place();
        updateGeometry();
    }
    return FlyoutRowCard::event(event);
}

bool WiFiNetworkRow::eventFilter(QObject* watched, QEvent* event)
{
    // When the password line can take keys, for tests that type into it.
    if (watched == field_->editor() && event->type() == QEvent::FocusIn)
        debugLog(QStringLiteral("wifi row %1 password focused").arg(logKind(network_)));
    return FlyoutRowCard::eventFilter(watched, event);
}

void WiFiNetworkRow::resizeEvent(QResizeEvent* event)
{
    FlyoutRowCard::resizeEvent(event);
    place();
    logPlace();
}

void WiFiNetworkRow::moveEvent(QMoveEvent* event)
{
    FlyoutRowCard::moveEvent(event);
    logPlace();
}

void WiFiNetworkRow::showEvent(QShowEvent* event)
{
    FlyoutRowCard::showEvent(event);
    logPlace();
}

void WiFiNetworkRow::logPlace() const
{
    // Where the row's button sits in its window, for tests that click it.
    if (!isVisible())
        return;
    // The position is in window coordinates, and the logged height is that of the button strip, so
    // the middle of the rectangle stays on the button while the password line is open.
    const QPoint at = mapTo(window(), QPoint(0, 0));
    debugLog(QStringLiteral("wifi row %1 placed at=(%2, %3, %4, %5)")
                 .arg(logKind(network_))
                 .arg(at.x())
                 .arg(at.y())
                 .arg(width())
                 .arg(qRound(buttonHeight())));
}

void WiFiNetworkRow::mousePressEvent(QMouseEvent* event)
{
    // Taken, so the release comes here.
    if (event->button() == Qt::LeftButton && event->position().y() <= buttonHeight()) {
        debugLog(QStringLiteral("wifi row %1 pressed").arg(logKind(network_)));
        event->accept();
    }
    else
        FlyoutRowCard::mousePressEvent(event);
}

void WiFiNetworkRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The height test alone would accept a release above the row, where y is negative, or beside
    // it; rect() rules these out, so dragging off the row cancels the click.
    if (event->button() == Qt::LeftButton && event->position().y() <= buttonHeight()
        && rect().contains(event->position().toPoint()))
        click();
    FlyoutRowCard::mouseReleaseEvent(event);
}

void WiFiNetworkRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double padding = kit::scaled(this, 12);
    const double spacing = kit::scaled(this, 10);
    const double centreY = buttonHeight() / 2;
    const double dpr = devicePixelRatioF();

    // The bars, by signal band.
    const double glyphWidth = kit::scaled(this, 18);
    // The network is shown as present, powered on and connected, so the glyph lights its bars by
    // strength and draws no slash, whether or not the network is joined.
    const WiFiState probe{true, true, true, network_.ssid, network_.rssi, {}};
    WiFiState bars = probe;
    if (probe.signalBand() == 0)
        bars.rssi = -90;
    WiFiGlyph::paint(painter, QRectF(padding, centreY - glyphWidth / 2, glyphWidth, glyphWidth), bars, palette.ink());

    // Trailing symbols, from the right.
    double right = width() - padding;
    if (network_.isSecure) {
        const double side = kit::scaled(this, 10) * 1.2;
        right -= side;
        painter.drawPixmap(QPointF(right, centreY - side / 2),
                           symbolPixmap(QStringLiteral("lock.fill"), QSizeF(side, side), kit::secondaryInk(palette), dpr));
        right -= spacing;
    }
    // Only space is reserved here, as the indicator is a child widget that place() positions.
    // Joining goes before current, so the checkmark does not share its place.
    if (isJoining_) {
        right -= kit::scaled(this, 14) + spacing;
    } else if (isCurrent_) {
        const double side = kit::scaled(this, 11) * 1.2;
        right -= side;
        painter.drawPixmap(QPointF(right, centreY - side / 2),
                           symbolPixmap(QStringLiteral("checkmark"), QSizeF(side, side), accentColor(), dpr,
                                        SymbolWeight::bold));
        right -= spacing;
    }

    // The name: plain text, cut in the middle.
    const QFont font = kit::systemFont(kit::scaled(this, 13));
    const QFontMetricsF metrics(font);
    const double left = padding + glyphWidth + spacing;
    const double room = std::max(0.0, right - kit::scaled(this, 6) - left);
    painter.setFont(font);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(left, 0, room, buttonHeight()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(network_.ssid, Qt::ElideMiddle, room));
}

} // namespace pellorin
