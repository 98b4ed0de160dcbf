/*
 * Builds a panel with battery details on one side of a thin rule and Wi‑Fi controls with the
 * nearby networks on the other, and keeps it up to date. The constructor creates the widgets,
 * wires their signals, then runs applyMetrics() for sizes and colours and refresh() for content.
 * User actions go to the monitor, the store or the location object, whose change signals run
 * refresh(). It passes the networks through refreshRows(), which gives the lazy column new items
 * or binds its rows again. Both bindRow() and the row keys index into shown_, so that list and the
 * column's items have to change together.
 */
#include "features/status/WiFiFlyout.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "features/status/BatteryDetails.h"
#include "features/status/WiFiHero.h"
#include "features/status/WiFiMonitor.h"
#include "features/status/WiFiNetworkRow.h"
#include "flyout/ActivityIndicator.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutProblemLabel.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/FlyoutSecureField.h"
#include "store/DebugLog.h"
#include "flyout/MinutesStepper.h"
#include "flyout/OverhangItem.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"
#include "store/model/FlyoutSize.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace pellorin {

namespace {

QColor wifiRuleInk(const DockPalette& palette)
{
    return palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.09, 0.16)) : kit::lightInk(0.10);
}

} // namespace

// Asks for the location permission where the system hides network names without it.
class WiFiNamesRow final : public FlyoutRowCard {
public:
    // The body text, the fonts, the colours and the margins stay unset here: setStanding() fills
    // them in, so it has to run before the row is shown. One action serves both titles the button
    // can have.
    WiFiNamesRow(std::function<void()> action, QWidget* parent)
        : FlyoutRowCard(parent)
        , title_(new QLabel(WiFiFlyout::tr("Show network names"), this))
        , body_(new QLabel(this))
        , button_(new FlyoutButton(WiFiFlyout::tr("Allow"), {}, true, true, this))
    {
        setTracksHover(false);
        title_->setTextFormat(Qt::PlainText);
        body_->setTextFormat(Qt::PlainText);
        body_->setWordWrap(true);
        auto* texts = new QVBoxLayout;
        texts->addWidget(title_);
        texts->addWidget(body_);
        auto* row = new QHBoxLayout(this);
        row->addLayout(texts, 1);
        addButton(row, button_, 0, Qt::AlignVCenter);
        connect(button_, &QAbstractButton::clicked, this, std::move(action));
    }

    // Besides the wording this reapplies fonts, colours and margins, so a change of scale or
    // palette reaches the row through refresh() and not through applyMetrics(). Only a refusal has
    // its own text; any other standing gets the asking one.
    void setStanding(LocationAccess::Standing standing)
    {
        const bool refused = standing == LocationAccess::Standing::refused;
        body_->setText(refused ? WiFiFlyout::tr("Location is off for Pellorin, so the system keeps Wi\u2011Fi names "
                                                "from it. Turn it on in the privacy settings.")
                               : WiFiFlyout::tr("The system only shares Wi\u2011Fi names with apps allowed to use "
                                                "Location. Allowing it does not track where you are."));
        button_->setTitle(refused ? WiFiFlyout::tr("Open Settings") : WiFiFlyout::tr("Allow"));
        const DockPalette palette = kit::palette(this);
        title_->setFont(kit::systemFont(kit::scaled(this, 13)));
        body_->setFont(kit::systemFont(kit::scaled(this, 11)));
        QPalette colours = title_->palette();
        colours.setColor(QPalette::WindowText, palette.ink());
        title_->setPalette(colours);
        colours.setColor(QPalette::WindowText, kit::mutedText(palette));
        body_->setPalette(colours);
        const int padding = qRound(kit::scaled(this, 12));
        const int vertical = qRound(kit::scaled(this, 10));
        layout()->setContentsMargins(padding, vertical, padding, vertical);
    }

private:
    QLabel* title_;
    QLabel* body_;
    FlyoutButton* button_;
};

namespace {

// The order is a contract: it has to match the chip titles given to options_ (Percentage, then
// Wi‑Fi) and the values of StatusSettings::CardDetail, because a picked index is cast straight to
// that enum.
std::vector<bool> statusOptionStates(const StatusSettings& status)
{
    return {status.showsPercentage, status.showsWiFi};
}

} // namespace

WiFiFlyout::WiFiFlyout(AppStore& store, BatteryMonitor& battery, WiFiMonitor& wifi, LocationAccess* location,
                       QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , wifi_(wifi)
    , location_(location)
    , body_(new QWidget)
{
    details_ = new BatteryDetails(store, battery, false, body_);
    rule_ = new QWidget(body_);
    column_ = new QWidget(body_);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    header_ = new FlyoutHeader(tr("Wi\u2011Fi"), QString(), column_);
    hero_ = new WiFiHero(column_);
    power_ = new FlyoutChoiceRow(tr("Wi\u2011Fi"), {tr("On"), tr("Off")}, {true, false}, false, false, column_);
    names_ = new WiFiNamesRow(
        [this] {
            // The row is built even when there is no location object, so the press has to check
            // for null.
            if (location_)
                location_->request();
        },
        column_);

    section_ = new QWidget(column_);
    auto* sectionLayout = new QVBoxLayout(section_);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    auto* sectionHeader = new QHBoxLayout;
    networksTitle_ = new QLabel(tr("Networks"), section_);
    networksTitle_->setTextFormat(Qt::PlainText);
    scanning_ = new ActivityIndicator(16, section_);
    rescan_ = new FlyoutIconButton(QStringLiteral("arrow.clockwise"), 20, false, tr("Look again"), section_);
    sectionHeader->addWidget(networksTitle_);
    sectionHeader->addStretch(1);
    sectionHeader->addWidget(scanning_);
    addButton(sectionHeader, rescan_);
    sectionLayout->addLayout(sectionHeader);
    empty_ = new FlyoutCaption(QString(), section_);
    sectionLayout->addWidget(empty_);
    // The column calls makeRow() when it needs another row widget and bindRow() to make a row show
    // the network at an index; the third argument is not used here.
    networkColumn_ = new FlyoutLazyColumn({[this](QWidget* owner) { return makeRow(owner); },
                                    [this](QWidget* made, std::size_t index, bool) { bindRow(made, index); }});
    // The rows take the list's width, whatever width they had before.
    networkColumn_->setMinimumWidth(1);
    // 224 is also what refresh() works out for six or more networks where scaling leaves 40 as it
    // is: 5 * 40 + 24. The refresh() at the end of the constructor replaces it.
    list_ = new FlyoutScrollList(224, networkColumn_, false, section_);
    // The list's overhang (room for hover shadows) reaches past the column, so its rows line up
    // with the column's other rows.
    OverhangItem::insert(sectionLayout, -1, list_, FlyoutScrollList::overhang());

    problem_ = new FlyoutProblemLabel(column_);
    options_ = new FlyoutChoiceRow(tr("On the card"), {tr("Percentage"), tr("Wi\u2011Fi")},
                                   statusOptionStates(store.state().status), true, false, column_);
    link_ = new FlyoutLinkButton(tr("Wi\u2011Fi Settings\u2026"), column_);
    for (QWidget* item : std::initializer_list<QWidget*>{header_, hero_, power_, names_, section_, problem_, options_})
        columnLayout_->addWidget(item);
    auto* linkRow = new QHBoxLayout;
    linkRow->addStretch(1);
    linkRow->addWidget(link_);
    columnLayout_->addLayout(linkRow);
    columnLayout_->addStretch(1);

    // The two columns keep their own heights at the top, while the rule has no alignment and so
    // stretches over the full height of the taller one.
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(details_, 0, Qt::AlignTop);
    row->addWidget(rule_);
    row->addWidget(column_, 0, Qt::AlignTop);
    card_ = kit::fillWithCard(this, body_, 2 * scaledWidth(store.state().appearance.flyoutSize, columnWidth) + 1);

    // Index 0 is On. Picking the chip that already matches the monitor's state sends nothing; the
    // chips themselves are set from that state in refresh().
    connect(power_, &FlyoutChoiceRow::picked, this, [this](int index) {
        const bool on = index == 0;
        if (on != wifi_.state().isPoweredOn)
            wifi_.setPower(on);
    });
    // The button forces a scan, unlike the scans asked for on showing the flyout or on Wi‑Fi
    // coming on.
    connect(rescan_, &QAbstractButton::clicked, this, [this] { wifi_.scan(true); });
    connect(options_, &FlyoutChoiceRow::picked, this,
            [this](int index) { store_.toggleStatusDetail(static_cast<StatusSettings::CardDetail>(index)); });
    connect(link_, &FlyoutLinkButton::clicked, this, [this] { wifi_.openSettings(); });
    connect(&wifi_, &WiFiMonitor::changed, this, &WiFiFlyout::refresh);
    connect(&store_, &AppStore::stateChanged, this, &WiFiFlyout::refresh);
    connect(details_, &BatteryDetails::needsRelayout, this, &WiFiFlyout::needsRelayout);
    if (location_)
        connect(location_, &LocationAccess::standingChanged, this, &WiFiFlyout::refresh);
    // These filters only watch where the two widgets are placed, for the debug log.
    options_->installEventFilter(this);
    rescan_->installEventFilter(this);
    // Metrics come first: they set the column's row spacing before refresh() reads the column's
    // content height, and they use card_, which has to exist by now.
    applyMetrics();
    refresh();
}

WiFiFlyout::~WiFiFlyout() = default;

// Defined here because turning a WiFiNamesRow into a QWidget needs the complete class, which only
// this source file has.
QWidget* WiFiFlyout::namesRow() const
{
    return names_;
}

// The order of the checks matters: without an adapter the word is empty whatever the other flags
// say, and a connection counts only while the power is on.
QString WiFiFlyout::headerTrailing() const
{
    const WiFiState& state = wifi_.state();
    if (!state.isPresent)
        return {};
    if (!state.isPoweredOn)
        return tr("Off");
    return state.isConnected ? tr("Connected") : tr("On");
}

namespace {

// A network's key in the column: its name's own bytes, which need not be text.
QString rowKey(const QByteArray& id)
{
    // Hex keeps different byte strings apart even where decoding them as text would give the same
    // replacement characters. The name "Home" becomes "486f6d65".
    return QString::fromLatin1(id.toHex());
}

} // namespace

// The name is turned into UTF-8 bytes to form the key, so a network whose bytes are not valid
// UTF-8 cannot be found this way. The cast holds because makeRow() makes nothing but
// WiFiNetworkRow.
WiFiNetworkRow* WiFiFlyout::row(const QString& ssid) const
{
    return static_cast<WiFiNetworkRow*>(networkColumn_->rowFor(rowKey(ssid.toUtf8())));
}

QList<WiFiNetworkRow*> WiFiFlyout::orderedRows() const
{
    QList<WiFiNetworkRow*> ordered;
    for (QWidget* made : networkColumn_->rows())
        ordered << static_cast<WiFiNetworkRow*>(made);
    return ordered;
}

QWidget* WiFiFlyout::makeRow(QWidget* parent)
{
    ++rowsMade_;
    // The row may show another network later: its actions go by the one it shows when they run.
    auto* made = new WiFiNetworkRow(
        {}, [this] { wifi_.cancelPassword(); }, parent);
    // The network is looked up by id in the monitor's present list, so the join uses the current
    // entry and not the row's copy. If the network has left the list meanwhile, nothing happens.
    made->setJoinAction([this, made](const QString& password) {
        const QByteArray id = made->network().id();
        for (const WiFiNetwork& known : wifi_.networks())
            if (known.id() == id)
                return wifi_.join(known, password);
    });
    return made;
}

// Runs for a new row, for one that takes another network and again on each rebind, so it has to
// set everything that can differ. The id is compared before setLook() replaces the row's network;
// a rebind to the same network therefore keeps a half-typed password.
void WiFiFlyout::bindRow(QWidget* made, std::size_t index)
{
    auto* row = static_cast<WiFiNetworkRow*>(made);
    // An index past the end of shown_ leaves the row as it was.
    if (index >= static_cast<std::size_t>(shown_.size()))
        return;
    ++rowsBound_;
    const WiFiNetwork& network = shown_.at(static_cast<qsizetype>(index));
    const QByteArray id = network.id();
    // A row that showed another network keeps nothing typed for it.
    if (row->network().id() != id)
        row->passwordField()->clear();
    // Connected, joining and asking for a password are worked out by comparing ids.
    // askingPassword() is an optional, and without a value it equals no id, so no row opens its
    // password line.
    row->setLook(network, wifi_.state().ssidId == id, wifi_.joining() == id, wifi_.askingPassword() == id);
    // Its own height (taller with the password line) wins over the item's while it is made.
    row->setFixedHeight(row->sizeHint().height());
}

// The height given to the column for each network. refreshRows() compares it with shownHeight_, so
// a change of scale that alters it makes the column take its items again.
double WiFiFlyout::rowHeight() const
{
    return wholePixels(kit::scaled(this, 40));
}

// Runs at each show, not just the first, so a flyout that was hidden for a while catches up with
// the monitor.
void WiFiFlyout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The look may have been set on an ancestor after this was built.
    applyMetrics();
    wifi_.refresh();
    wifi_.scan(false);
}

// Only logs positions and swallows nothing: the base class returns false, so the watched widgets
// still get their events.
bool WiFiFlyout::eventFilter(QObject* watched, QEvent* event)
{
    const bool placed =
        event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show;
    if (watched == options_ && placed)
        logOptionsPlace();
    if (watched == rescan_ && placed && rescan_->isVisible()) {
        // Where the rescan button sits in its window, for tests that click it.
        const QPoint at = rescan_->mapTo(rescan_->window(), QPoint(0, 0));
        debugLog(QStringLiteral("wifi rescan placed at=(%1, %2, %3, %4)")
                     .arg(at.x())
                     .arg(at.y())
                     .arg(rescan_->width())
                     .arg(rescan_->height()));
    }
    return QWidget::eventFilter(watched, event);
}

void WiFiFlyout::logOptionsPlace() const
{
    // Where the card options' chips sit in their window, for tests that click them.
    if (!options_->isVisible())
        return;
    for (int index = 0; index < options_->chipCount(); ++index) {
        const FlyoutButton* chip = options_->chip(index);
        const QPoint at = chip->mapTo(chip->window(), QPoint(0, 0));
        debugLog(QStringLiteral("wifi option %1 placed at=(%2, %3, %4, %5)")
                     .arg(index)
                     .arg(at.x())
                     .arg(at.y())
                     .arg(chip->width())
                     .arg(chip->height()));
    }
}

// Both calls are needed: applyMetrics() restyles the fixed parts, while refresh() restyles the
// location row and the network rows, whose height follows the scale. The event still goes on to
// the base class.
bool WiFiFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        applyMetrics();
        refresh();
    }
    return QWidget::event(event);
}

// Can run any number of times, since it sets values and creates nothing. The layout casts rely on
// the layout types the constructor gave body_ and section_.
void WiFiFlyout::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    const double column = scaledWidth(size, columnWidth) - scaledWidth(size, 40);
    const DockPalette palette = kit::palette(this);
    // With unscaled numbers the body is 2 * 380 + 1 = 761 wide. Each column takes 380 - 40 = 340,
    // and with the rule and a gap of 20 on each side of it the row fills 721 of that.
    card_->setBodyWidth(2 * scaledWidth(size, columnWidth) + 1);
    details_->setFixedWidth(int(column));
    column_->setFixedWidth(int(column));
    rule_->setFixedWidth(1);
    // A plain QWidget paints its palette's Window colour only with this on; otherwise the rule
    // would not show.
    rule_->setAutoFillBackground(true);
    QPalette ruleColours = rule_->palette();
    ruleColours.setColor(QPalette::Window, wifiRuleInk(palette));
    rule_->setPalette(ruleColours);
    static_cast<QHBoxLayout*>(body_->layout())->setSpacing(qRound(kit::scaled(this, 20)));
    columnLayout_->setSpacing(qRound(kit::scaled(this, 10)));
    static_cast<QVBoxLayout*>(section_->layout())->setSpacing(qRound(kit::scaled(this, 6)));
    networkColumn_->setSpacing(qRound(kit::scaled(this, 6)));
    networksTitle_->setFont(kit::systemFont(kit::scaled(this, 12), QFont::DemiBold));
    QPalette colours = networksTitle_->palette();
    colours.setColor(QPalette::WindowText, palette.ink());
    networksTitle_->setPalette(colours);
    scanning_->setFixedSize(QSizeF(kit::scaled(this, 20), kit::scaled(this, 20)).toSize());
    empty_->setMinimumHeight(qRound(kit::scaled(this, 40)));
}

// Being shared means both lists hold the same data block, which is a cheap test however long they
// are. It is also a sound one: while shown_ holds the block, a change to the monitor's list
// detaches into a new block. An equal list in another block goes the long way. shownHeight_ starts
// at -1, which no row height equals, so the first call gives the column its items.
void WiFiFlyout::refreshRows()
{
    const QList<WiFiNetwork>& networks = wifi_.networks();
    const double height = rowHeight();
    // The monitor hands over a new list only when its networks changed: the same list costs the
    // rows in view.
    if (networks.isSharedWith(shown_) && networks.size() == shown_.size() && height == shownHeight_) {
        // The list is the same, but the connected, joining or password-asking network may have
        // changed, so the made rows are bound again.
        networkColumn_->rebind();
        return;
    }
    // Rows whose network went close their password line with it, its text emptied. (The few
    // rows made are looked for in the list, not the list's thousands in a set.)
    if (!networkColumn_->rows().empty()) {
        // Starts with the made rows and strikes out those still listed. With rows A, B and C and a
        // new list B, C, D, only A is left and loses its text. bindRow() clears a field only when
        // a row takes another network, so it would miss a row that is not bound again.
        QHash<QByteArray, WiFiNetworkRow*> gone;
        for (QWidget* made : networkColumn_->rows()) {
            auto* row = static_cast<WiFiNetworkRow*>(made);
            gone.insert(row->network().id(), row);
        }
        for (qsizetype at = 0; at < networks.size() && !gone.isEmpty(); ++at)
            gone.remove(networks[at].id());
        for (WiFiNetworkRow* row : std::as_const(gone))
            row->passwordField()->clear();
    }
    // Has to be set before setItems(), because the key function and bindRow() read shown_.
    shown_ = networks;
    shownHeight_ = height;
    networkColumn_->setItems(
        static_cast<std::size_t>(shown_.size()),
        [this](std::size_t index) { return rowKey(shown_.at(static_cast<qsizetype>(index)).id()); },
        std::vector<double>(static_cast<std::size_t>(shown_.size()), height));
}

// Safe to call for any change, as it reads the monitor, the store and the location standing from
// scratch. The order inside matters: refreshRows() has to run before the content height is read.
void WiFiFlyout::refresh()
{
    const WiFiState& state = wifi_.state();
    header_->setTrailing(headerTrailing());
    hero_->setState(state);
    power_->setVisible(state.isPresent);
    power_->setStates({state.isPoweredOn, !state.isPoweredOn});
    // Without a location object this is false and the row stays hidden. A standing that is
    // undecided and one that is refused both show it.
    const bool namesNeedPermission = wifi_.namesNeedLocation() && location_
                                     && location_->standing() != LocationAccess::Standing::allowed;
    names_->setVisible(state.isPoweredOn && namesNeedPermission);
    if (location_)
        names_->setStanding(location_->standing());
    section_->setVisible(state.isPoweredOn);
    // Opened before Wi-Fi was read as on (or while it came on): look once it is.
    if (state.isPoweredOn && !wasPoweredOn_ && isVisible())
        QTimer::singleShot(0, this, [this] { wifi_.scan(false); });
    // Remembered after the check above, so each change from off to on asks for one scan. A change
    // while the flyout is hidden is only recorded, as showEvent() scans then. The timer lets this
    // refresh finish first, and is dropped if the flyout is destroyed.
    wasPoweredOn_ = state.isPoweredOn;
    // The indicator and the rescan button take turns: exactly one of them is shown in the
    // section's header.
    scanning_->setVisible(wifi_.isScanning());
    rescan_->setVisible(!wifi_.isScanning());

    refreshRows();
    const QList<WiFiNetwork>& networks = wifi_.networks();
    empty_->setVisible(networks.isEmpty());
    empty_->setText(wifi_.isScanning() ? tr("Listening for networks nearby\u2026")
                                       : tr("No networks with a name are in range."));
    list_->setVisible(!networks.isEmpty());
    // Five networks get the height of their content. Six or more get 5 * 40 + 24 = 224 in unscaled
    // numbers, which equals five rows of 40 with four gaps of 6.
    const double rowsHeight = networkColumn_->contentHeight();
    // Up to five rows stand in the section; from six on they scroll in a list of fixed height.
    list_->setListHeight(networks.size() >= 6 ? 5 * kit::scaled(this, 40) + 24 : rowsHeight);
    debugLog(QStringLiteral("wifi list height %1 rows %2 made %3 bound %4")
                 .arg(rowsHeight)
                 .arg(networks.size())
                 .arg(rowsMade_)
                 .arg(rowsBound_));

    problem_->setVisible(wifi_.problem().has_value());
    problem_->setText(wifi_.problem().value_or(QString()));
    options_->setStates(statusOptionStates(store_.state().status));

    // Gathers what should lead to a new layout when it changes. The count is capped at 6 because
    // the list's height stays fixed from there: going from 3 to 4 networks changes the text, from
    // 8 to 20 does not. isVisibleTo(this) tells whether the location row would show with the
    // flyout, so the answer also holds while the flyout is hidden.
    const QString shape = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(state.isPresent)
                              .arg(state.isPoweredOn)
                              .arg(names_->isVisibleTo(this))
                              .arg(std::min<qsizetype>(networks.size(), 6))
                              .arg(wifi_.problem().value_or(QString()))
                              .arg(QString::fromLatin1(wifi_.askingPassword().value_or(QByteArray()).toHex()));
    // Stored before the signal, so a receiver that leads back into refresh() does not set it off
    // again for the same shape.
    if (shape != shape_) {
        shape_ = shape;
        emit needsRelayout();
    }
}

} // namespace pellorin
