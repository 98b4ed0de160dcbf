/*
 * Builds the column shared by the clock flyouts and keeps it in step with the store. A subclass
 * adds its rows with addRow() and then calls refresh() once itself; after that, each change of the
 * store runs refresh(), which updates header, hero and rows in turn. Sizes are set apart from the
 * values, in applyMetrics(), when the environment changes.
 */
#include "features/clock/ClockFlyoutFrame.h"

#include "features/clock/ClockHero.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr double kFlyoutWidth = 380;
constexpr double kClockFlyoutFrameColumnSpacing = 10;

} // namespace

ClockFlyoutFrame::ClockFlyoutFrame(AppStore& store, const QString& title, QWidget* parent)
    : QWidget(parent), store_(store)
{
    body_ = new QWidget;
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, 0, 0, 0);
    header_ = new FlyoutHeader(title, QString(), body_);
    hero_ = new ClockHero(body_);
    column_->addWidget(header_);
    column_->addWidget(hero_);
    card_ = kit::fillWithCard(this, body_, kFlyoutWidth);
    connect(&store_, &AppStore::changed, this, &ClockFlyoutFrame::refresh);
    // Needs the card and the column, so it comes after both are made.
    applyMetrics();
}

QString ClockFlyoutFrame::zoneText(Date now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Asked for the instant, not just the zone, because daylight saving changes it, as from CET to
    // CEST.
    const QString abbreviation = zone.abbreviation(now.toQDateTime());
    return abbreviation.isEmpty() ? QString::fromUtf8(zone.id()) : abbreviation;
}

void ClockFlyoutFrame::addRow(QWidget* row)
{
    row->setParent(body_);
    column_->addWidget(row);
}

void ClockFlyoutFrame::refresh()
{
    const Date now = store_.clock()();
    // The header is touched only when the zone's text differs, not at every change of the store.
    if (const QString zone = zoneText(now); zone != header_->trailing())
        header_->setTrailing(zone);
    hero_->setValues(now, heroStyle());
    refreshRows();
}

void ClockFlyoutFrame::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    card_->setBodyWidth(scaledWidth(size, kFlyoutWidth));
    column_->setSpacing(qRound(scaled(size, kClockFlyoutFrameColumnSpacing)));
}

bool ClockFlyoutFrame::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin
