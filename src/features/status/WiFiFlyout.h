#pragma once

#include "features/status/WiFiState.h"
#include "platform/LocationAccess.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <cstddef>

class QLabel;
class QVBoxLayout;

namespace pellorin {

class ActivityIndicator;
class AppStore;
class BatteryDetails;
class BatteryMonitor;
class FlyoutCaption;
class FlyoutCard;
class FlyoutChoiceRow;
class FlyoutHeader;
class FlyoutIconButton;
class FlyoutLazyColumn;
class FlyoutLinkButton;
class FlyoutProblemLabel;
class FlyoutScrollList;
class WiFiHero;
class WiFiMonitor;
class WiFiNamesRow;
class WiFiNetworkRow;

// The status card's flyout: the battery details beside the Wi-Fi column (header, hero, power,
// the location row where network names need it, the networks nearby with joining and the
// password line, the problem, the card's options and the settings link). It keeps no state:
// everything follows the monitor, the location standing and the store. When it comes into
// view it refreshes the monitor and asks for an unforced scan. Rows are made only where the
// list shows them: a change costs the rows in view, however many networks are listed.
class WiFiFlyout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double columnWidth = 380;

    // `location` may be null: no names row then.
    WiFiFlyout(AppStore& store, BatteryMonitor& battery, WiFiMonitor& wifi, LocationAccess* location,
               QWidget* parent = nullptr);
    ~WiFiFlyout() override;

    FlyoutHeader* header() const { return header_; }
    WiFiHero* hero() const { return hero_; }
    FlyoutChoiceRow* powerRow() const { return power_; }
    // The row asking for location permission (a FlyoutRowCard).
    QWidget* namesRow() const;
    QWidget* networkSection() const { return section_; }
    FlyoutCaption* emptyCaption() const { return empty_; }
    FlyoutScrollList* list() const { return list_; }
    FlyoutProblemLabel* problemLine() const { return problem_; }
    FlyoutChoiceRow* options() const { return options_; }
    FlyoutLinkButton* link() const { return link_; }
    // The row of `ssid`; null when it is not listed or not made (far out of view).
    WiFiNetworkRow* row(const QString& ssid) const;
    // The rows made, in their order on screen.
    QList<WiFiNetworkRow*> orderedRows() const;
    // The header's trailing word for the monitor's state.
    QString headerTrailing() const;

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Gives the column the listed networks when they are other ones, or binds its rows again.
    void refreshRows();
    QWidget* makeRow(QWidget* parent);
    void bindRow(QWidget* made, std::size_t index);
    double rowHeight() const;
    void applyMetrics();
    void logOptionsPlace() const;

    AppStore& store_;
    WiFiMonitor& wifi_;
    LocationAccess* location_;
    BatteryDetails* details_;
    QWidget* rule_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    FlyoutHeader* header_;
    WiFiHero* hero_;
    FlyoutChoiceRow* power_;
    WiFiNamesRow* names_;
    QWidget* section_;
    QLabel* networksTitle_;
    ActivityIndicator* scanning_;
    FlyoutIconButton* rescan_;
    FlyoutCaption* empty_;
    FlyoutLazyColumn* networkColumn_;
    FlyoutScrollList* list_;
    FlyoutProblemLabel* problem_;
    FlyoutChoiceRow* options_;
    FlyoutLinkButton* link_;
    QWidget* body_;
    FlyoutCard* card_;
    // The networks the column was given (shared with the monitor's list while it is the same)
    // and the row height they were given at.
    QList<WiFiNetwork> shown_;
    double shownHeight_ = -1;
    QString shape_;
    bool wasPoweredOn_ = false;
    // Rows made and bindings of a row to a network, since the flyout was made (the debug log
    // shows them beside the list: they follow what the view holds, not the list's length).
    int rowsMade_ = 0;
    int rowsBound_ = 0;
};

} // namespace pellorin
