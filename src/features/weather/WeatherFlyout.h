#pragma once

#include "features/weather/model/WeatherPlace.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCaption;
class FlyoutCard;
class FlyoutChoiceRow;
class FlyoutField;
class FlyoutHeader;
class FlyoutLinkButton;
class WeatherCurrentPlaceRow;
class WeatherHours;
class WeatherNow;
class WeatherPlaceRow;
class FlyoutProblemLabel;
class WeatherService;
class WeatherWeek;

// The weather flyout: the forecast of the chosen place (or what stands in for it), the place
// with "Use My Location", the search field and its results, the unit switch, the service's
// last problem and the line naming the forecast service. It keeps only the typed text; the
// unit goes to the store, picks, searches and lookups to the service. Result rows are rebuilt
// only when the results change, so the store's tick leaves the field's text, caret and focus.
class WeatherFlyout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kWidth = 380;

    // `service` may be null (the gallery without a service): nothing is then fetched.
    WeatherFlyout(AppStore& store, WeatherService* service, QWidget* parent = nullptr);
    ~WeatherFlyout() override;

    // What the flyout's height follows in the service: the number of results, whether
    // "Looking…" shows, and the problem ("2|false|Could not …").
    static QString relayoutKey(const WeatherService* service);

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutField* field() const { return field_; }
    WeatherCurrentPlaceRow* placeRow() const { return placeRow_; }
    FlyoutChoiceRow* unitRow() const { return unitRow_; }
    FlyoutProblemLabel* problemLabel() const { return problem_; }
    FlyoutCaption* waitingCaption() const { return waitingCaption_; }
    FlyoutCaption* noPlaceCaption() const { return noPlaceCaption_; }
    FlyoutCaption* lookingCaption() const { return lookingCaption_; }
    WeatherNow* nowView() const { return now_; }
    WeatherHours* hoursView() const { return hours_; }
    WeatherWeek* weekView() const { return week_; }
    const std::vector<WeatherPlaceRow*>& resultRows() const { return resultRows_; }

    // A click on a result: empties the field, then chooses the place.
    void pick(const WeatherPlace& place);

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuildResults();
    void applyMetrics();

    AppStore& store_;
    WeatherService* service_;
    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* layout_;
    QVBoxLayout* placeLayout_;
    QVBoxLayout* resultsLayout_;
    FlyoutHeader* header_;
    WeatherNow* now_;
    WeatherHours* hours_;
    WeatherWeek* week_;
    QWidget* waitingRow_;
    QWidget* spinner_;
    FlyoutCaption* waitingCaption_;
    FlyoutCaption* noPlaceCaption_;
    WeatherCurrentPlaceRow* placeRow_;
    FlyoutField* field_;
    FlyoutCaption* lookingCaption_;
    FlyoutChoiceRow* unitRow_;
    FlyoutProblemLabel* problem_;
    QWidget* attribution_;
    std::vector<WeatherPlaceRow*> resultRows_;
    std::vector<WeatherPlace> shownResults_;
    QString shape_;
};

} // namespace pellorin
