#pragma once

#include "flyout/FlyoutRows.h"

#include <QStringList>

#include <vector>

class QBoxLayout;
class QHBoxLayout;

namespace pellorin {

class FlyoutButton;

// A labelled row whose options are a strip of small capsule chips in a well. Chosen options
// are prominent chips; when the options are `independent` switches each one that is on also
// carries a check mark. The row never decides what a click means: it reports the option's
// index through picked(), and the owner passes the new states back with setStates().
class FlyoutChoiceRow final : public FlyoutRowCard {
    Q_OBJECT
public:
    // `labels` are the chips' texts in order; `on` says which are chosen or switched on (a
    // missing entry is off). `stacked` puts the title above the chips instead of beside them.
    FlyoutChoiceRow(const QString& title, const QStringList& labels, const std::vector<bool>& on, bool independent,
                    bool stacked, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setStates(const std::vector<bool>& on);
    bool isOn(int index) const;
    bool isIndependent() const { return independent_; }
    bool isStacked() const { return stacked_; }

    // The chip of option `index`, or null.
    FlyoutButton* chip(int index) const;
    int chipCount() const { return static_cast<int>(chips_.size()); }

signals:
    void picked(int index);

protected:
    bool event(QEvent* event) override;

private:
    void applyStates();
    void applyMetrics();

    QString title_;
    std::vector<bool> on_;
    bool independent_;
    bool stacked_;
    QWidget* titleLabel_;
    QWidget* strip_;
    QHBoxLayout* stripLayout_;
    QBoxLayout* layout_;
    std::vector<FlyoutButton*> chips_;
};

} // namespace pellorin
