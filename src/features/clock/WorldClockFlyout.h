#pragma once

#include "store/coding/Date.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <vector>

namespace pellorin {

class AppStore;
class FlyoutCaption;
class FlyoutCard;
class FlyoutField;
class FlyoutHeader;
class WorldClockBody;
class WorldClockCityRow;
class WorldClockResultRow;
class WorldClockSearch;
class WorldClockSectionTitle;

// The world clock's flyout: the listed cities, the first two "On the card" and the rest "In
// this list", each with buttons to move it or remove it while the pointer is over it; under
// them the search field with its results, or a caption once the list is full. It reads the
// list from the store and changes it only through AppStore::setWorldClock. Rows are kept by
// zone and reordered, never rebuilt, so a hovered row keeps its buttons and the field its
// focus and text. Empties the search when it is hidden.
class WorldClockFlyout final : public QWidget {
    Q_OBJECT

public:
    WorldClockFlyout(AppStore& store, WorldClockSearch& search, QWidget* parent = nullptr);
    ~WorldClockFlyout() override;

    // The local zone's city, " · " and its abbreviation at `at` (or its identifier).
    static QString localZoneText(Date at);
    // What the flyout's height follows: the number of listed cities, whether the query is
    // blank and the number of results ("3|false|6").
    static QString relayoutKey(const AppStore& store, const WorldClockSearch& search);

    void addCity(const QString& id);
    // Return in the field: adds the first result, if any.
    void addFirstResult();
    void moveCity(const QString& id, int offset);
    void removeCity(const QString& id);

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutField* field() const { return field_; }
    FlyoutCaption* emptyCaption() const { return emptyCaption_; }
    FlyoutCaption* noMatchCaption() const { return noMatchCaption_; }
    FlyoutCaption* fullCaption() const { return fullCaption_; }
    WorldClockSectionTitle* onCardTitle() const { return onCardTitle_; }
    WorldClockSectionTitle* inListTitle() const { return inListTitle_; }
    // The city rows in list order, and the result rows in result order, as shown.
    std::vector<WorldClockCityRow*> cityRows() const;
    std::vector<WorldClockResultRow*> resultRows() const;
    // The widgets shown from top to bottom.
    std::vector<QWidget*> shownItems() const;

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void rebuild();
    void searchChanged();
    void applyMetrics();

    AppStore& store_;
    WorldClockSearch& search_;
    FlyoutCard* card_;
    WorldClockBody* body_;
    FlyoutHeader* header_;
    FlyoutCaption* emptyCaption_;
    WorldClockSectionTitle* onCardTitle_;
    WorldClockSectionTitle* inListTitle_;
    FlyoutField* field_;
    FlyoutCaption* noMatchCaption_;
    FlyoutCaption* fullCaption_;
    QHash<QString, WorldClockCityRow*> cityRows_;
    QHash<QString, WorldClockResultRow*> resultRows_;
    std::vector<QString> shownZones_;
    std::vector<QString> shownResults_;
    // A move is being stored: the rows glide to their new places.
    bool gliding_ = false;
};

} // namespace pellorin
