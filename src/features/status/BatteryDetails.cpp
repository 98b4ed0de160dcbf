/*
 * Builds the battery panel and keeps it in step with the battery monitor and the store. Signals
 * from both run the same refresh(), which pushes the current state into the rows, hides the rows
 * that have nothing to say, and then compares a key of what is visible with the previous one to
 * decide whether the owner must lay out again. The hero row listens to the monitor by itself and
 * draws its figure, status line and glyph by hand, so its size hint and its painting have to use
 * the same fonts and gaps.
 */
#include "features/status/BatteryDetails.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/status/BatteryFactRow.h"
#include "features/status/BatteryGlyph.h"
#include "features/status/BatteryHistory.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/StatusTones.h"
#include "flyout/ChoiceRows.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/MinutesStepper.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"

#include <QPainter>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr double kBatteryDetailsSectionSpacing = 10;
constexpr double kBatteryDetailsHeroSpacing = 12;
constexpr double kHeroHorizontalPadding = 12;
constexpr double kHeroVerticalPadding = 10;
constexpr double kFigureToLine = 2;
constexpr double kBatteryDetailsFigureSize = 30;
constexpr double kLineSize = 12;
constexpr double kGlyphWidth = 74;

} // namespace

BatteryHero::BatteryHero(BatteryMonitor& monitor, QWidget* parent)
    : FlyoutRowCard(parent)
    , monitor_(monitor)
    , figure_(new RollingText(this, 0.45, 0.85))
{
    // The row is for display: it keeps the selected look for good and does not react to the
    // pointer.
    setSelected(true);
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    figure_->setText(figureText(), false);
    // The figure holds its own copy of the text and has to be told. The status line and the glyph
    // are read from the monitor in paintEvent(), so a repaint is enough for them.
    connect(&monitor_, &BatteryMonitor::stateChanged, this, [this] {
        figure_->setText(figureText(), true);
        update();
    });
}

QString BatteryHero::figureText() const
{
    const BatteryState& state = monitor_.state();
    return state.isPresent ? QStringLiteral("%1%").arg(state.percentage) : tr("No battery");
}

QSize BatteryHero::sizeHint() const
{
    // The height follows whichever is taller, the two lines of text or the glyph, and these must
    // be the same fonts that paintEvent() sets, or the centred text would no longer fit.
    const double figure = QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kBatteryDetailsFigureSize))).height();
    const double line = QFontMetricsF(kit::systemFont(kit::scaled(this, kLineSize))).height();
    // The glyph's width includes the cap (162 + 2 + 9 = 173) while its height is the body's, so at
    // the regular size this gives 74 / 173 * 72, about 30.8 points.
    const double glyph = kit::scaled(this, kGlyphWidth) / BatteryGlyph::width * BatteryGlyph::bodyHeight;
    const double content = std::max(figure + kit::scaled(this, kFigureToLine) + line, glyph);
    return {300, wholePixels(content + 2 * kit::scaled(this, kHeroVerticalPadding))};
}

QSize BatteryHero::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout make the row narrower than the hinted 300, while the
    // height stays that of the hint.
    return {0, sizeHint().height()};
}

bool BatteryHero::event(QEvent* event)
{
    // The hint is built from scaled fonts and lengths, so the layout has to ask for it again when
    // the environment changes. The event still goes on to the card.
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void BatteryHero::paintEvent(QPaintEvent* event)
{
    // The card paints first, since the text and the glyph lie over its background.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);
    const BatteryState& state = monitor_.state();

    const QFont figureFont = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kBatteryDetailsFigureSize));
    const QFont lineFont = kit::systemFont(kit::scaled(this, kLineSize));
    const QFontMetricsF figureMetrics(figureFont);
    const QFontMetricsF lineMetrics(lineFont);
    const double block = figureMetrics.height() + kit::scaled(this, kFigureToLine) + lineMetrics.height();
    const double left = kit::scaled(this, kHeroHorizontalPadding);
    // Centres the two lines as one block. Text is placed by its baseline, hence the ascent added
    // to each line's top below.
    const double top = (height() - block) / 2;
    figure_->paint(painter, QPointF(left, top + figureMetrics.ascent()), figureFont, palette.ink(),
                   -figureMetrics.height() * 0.6);
    painter.setFont(lineFont);
    painter.setPen(StatusTones::secondary(palette));
    painter.drawText(QPointF(left, top + figureMetrics.height() + kit::scaled(this, kFigureToLine) + lineMetrics.ascent()),
                     BatteryState::statusLine(state));

    const double glyphWidth = kit::scaled(this, kGlyphWidth);
    // About 0.43 at the regular size (74 / 173), which turns the glyph's outline of 3 points into
    // roughly 1.3.
    const double scale = glyphWidth / BatteryGlyph::width;
    BatteryGlyph::Look look;
    look.state = state;
    // The charge is already written at the left. Without figures inside the body,
    // BatteryGlyph::paint() puts the charging bolt in its centre.
    look.showsPercentage = false;
    look.ink = BackdropInk::light;
    // The glyph does not work out the bar from the state. If this were left unset, the bar would
    // stay at the default 2 points at whatever charge.
    look.barWidth = BatteryGlyph::barWidth(state.percentage);
    BatteryGlyph::paint(painter,
                        QPointF(width() - kit::scaled(this, kHeroHorizontalPadding) - glyphWidth,
                                (height() - BatteryGlyph::bodyHeight * scale) / 2),
                        scale, ViewEnvironment::of(this).dockFont, look);
}

QString BatteryDetails::captionText()
{
    return tr("Read from the computer itself, the same figures the tray shows. The last two days of charge stay on "
              "this computer for the chart; nothing is sent.");
}

// The rows are created with this widget as parent, so Qt deletes them with it. options_ stays null
// without `showsCardOptions`, and each use has to test for that. refresh() comes last because it
// touches all the rows.
BatteryDetails::BatteryDetails(AppStore& store, BatteryMonitor& monitor, bool showsCardOptions, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , monitor_(monitor)
    , layout_(new QVBoxLayout(this))
    , header_(new FlyoutHeader(tr("Battery"), QString(), this))
    , hero_(new BatteryHero(monitor, this))
    , history_(new BatteryHistory(this))
    , capacity_(new BatteryFactRow(tr("Capacity"), QString(), this))
    , cycles_(new BatteryFactRow(tr("Charge cycles"), QString(), this))
    , caption_(new FlyoutCaption(captionText(), this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(header_);
    layout_->addWidget(hero_);
    layout_->addWidget(history_);
    if (showsCardOptions) {
        options_ = new FlyoutChoiceRow(tr("On the card"), {tr("Percentage")}, {true}, true, false, this);
        // A pick changes the store alone; the row gets its state back from the store in refresh().
        // The row has a single choice, so the index is of no use.
        connect(options_, &FlyoutChoiceRow::picked, this,
                [this](int) { store_.toggleBatteryDetail(BatterySettings::CardDetail::percentage); });
        layout_->addWidget(options_);
    }
    layout_->addWidget(capacity_);
    layout_->addWidget(cycles_);
    layout_->addWidget(caption_);
    // The stretch takes up spare height, so the rows stay together at the top.
    layout_->addStretch(1);
    connect(&monitor_, &BatteryMonitor::stateChanged, this, &BatteryDetails::refresh);
    connect(&store_, &AppStore::changed, this, &BatteryDetails::refresh);
    refresh();
}

bool BatteryDetails::event(QEvent* event)
{
    // A change of environment does not run refresh(), so the scaled spacing is set here too.
    if (kit::environmentChanged(event))
        layout_->setSpacing(qRound(kit::scaled(this, kBatteryDetailsSectionSpacing)));
    return QWidget::event(event);
}

void BatteryDetails::refresh()
{
    const BatteryState& state = monitor_.state();
    const AppState& app = store_.state();
    layout_->setSpacing(qRound(kit::scaled(this, kBatteryDetailsSectionSpacing)));
    header_->setTrailing(BatteryState::statusWord(state));
    // The history keeps this moment as its "now", so the chart's 24 hours move on when a refresh
    // happens, not with each repaint.
    history_->setLog(app.batteryLog, store_.clock()());
    if (options_)
        options_->setStates({app.battery.showsPercentage});
    // Unknown facts leave the old text in the row. That text does not show, because the same
    // condition hides the row below.
    if (state.healthPercentage)
        capacity_->setValue(tr("%1% of new").arg(*state.healthPercentage));
    if (state.cycleCount)
        cycles_->setValue(QString::number(*state.cycleCount));

    history_->setVisible(state.isPresent);
    if (options_)
        options_->setVisible(state.isPresent);
    capacity_->setVisible(state.isPresent && state.healthPercentage.has_value());
    cycles_->setVisible(state.isPresent && state.cycleCount.has_value());
    caption_->setVisible(state.isPresent);
    hero_->update();

    // One flag for each thing that changes the panel's height, for example "1|1|0|1" for a battery
    // with known capacity, unknown cycles and a chart. It must be built after setLog(), as
    // showsChart() looks at the new columns.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(state.isPresent)
                            .arg(state.healthPercentage.has_value())
                            .arg(state.cycleCount.has_value())
                            .arg(history_->showsChart());
    // A charge going from 57 to 56 % leaves the key as it was and just repaints. The first key,
    // set from the constructor, is stored without a signal, since nothing can be connected yet.
    if (key != shownKey_) {
        const bool first = shownKey_.isEmpty();
        shownKey_ = key;
        if (!first)
            emit needsRelayout();
    }
}

} // namespace pellorin
