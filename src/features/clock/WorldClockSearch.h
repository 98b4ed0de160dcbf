#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace pellorin {

// The city search of the world clock flyout: the text typed into its field and the zones
// found for it, at most six, best first. One object serves the whole program and outlives
// every opening of the flyout, which empties it when it closes. Main thread only.
class WorldClockSearch final : public QObject {
    Q_OBJECT

public:
    static constexpr int resultLimit = 6;

    explicit WorldClockSearch(QObject* parent = nullptr);

    // The program's search, made on first use.
    static WorldClockSearch& shared();

    const QString& query() const { return query_; }
    // The field's text exactly as typed; announces a change only when it differs.
    void setQuery(const QString& query);
    const std::vector<QString>& results() const { return results_; }

    // Searches the place catalogue for the query, leaving out `excluding` (the listed cities),
    // and publishes the results when they differ from the current ones.
    void refresh(const std::vector<QString>& excluding);
    // Empties the query, then the results, announcing each.
    void clear();

signals:
    void queryChanged();
    void resultsChanged();

private:
    QString query_;
    std::vector<QString> results_;
};

} // namespace pellorin
