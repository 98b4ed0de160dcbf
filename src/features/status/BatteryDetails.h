#pragma once

#include "flyout/FlyoutRows.h"

#include <QWidget>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class BatteryFactRow;
class BatteryHistory;
class BatteryMonitor;
class FlyoutCaption;
class FlyoutChoiceRow;
class FlyoutHeader;
class RollingText;

// The highlighted row at the top of the battery details: the charge in figures (or "No
// battery") over the status line, and the battery glyph at the trailing edge.
class BatteryHero final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit BatteryHero(BatteryMonitor& monitor, QWidget* parent = nullptr);

    QString figureText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    BatteryMonitor& monitor_;
    RollingText* figure_;
};

// The battery in full: the header with the status word, the hero row, and, when there is a
// battery, the last 24 hours, the card's option (with `showsCardOptions`), the capacity and
// charge cycles when known, and the caption. Follows the monitor and the store;
// needsRelayout() reports a change of what it shows.
class BatteryDetails final : public QWidget {
    Q_OBJECT

public:
    BatteryDetails(AppStore& store, BatteryMonitor& monitor, bool showsCardOptions, QWidget* parent = nullptr);

    FlyoutHeader* header() const { return header_; }
    BatteryHero* hero() const { return hero_; }
    BatteryHistory* history() const { return history_; }
    FlyoutChoiceRow* options() const { return options_; }
    BatteryFactRow* capacity() const { return capacity_; }
    BatteryFactRow* cycles() const { return cycles_; }
    FlyoutCaption* caption() const { return caption_; }

    // The caption under the facts.
    static QString captionText();

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    BatteryMonitor& monitor_;
    QVBoxLayout* layout_;
    FlyoutHeader* header_;
    BatteryHero* hero_;
    BatteryHistory* history_;
    FlyoutChoiceRow* options_ = nullptr;
    BatteryFactRow* capacity_;
    BatteryFactRow* cycles_;
    FlyoutCaption* caption_;
    QString shownKey_;
};

} // namespace pellorin
