#pragma once

#include "features/status/model/SystemReading.h"
#include "store/model/DockTheme.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCaption;
class FlyoutCard;
class FlyoutChoiceRow;
class FlyoutHeader;
class FlyoutLinkButton;
class SystemCPUHero;
class SystemDiskRow;
class SystemFactRow;
class SystemMemoryRow;
class SystemMonitor;

// The System card's flyout: uptime in the header, the processor with its two-minute chart,
// memory in parts, the free disk, the thermal state, the card's rows, a caption and a link to
// the desktop's system monitor. It follows the monitor and the store; needsRelayout() reports
// memory or disk appearing or going.
class SystemFlyout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double width = 380;

    SystemFlyout(AppStore& store, SystemMonitor& monitor, QWidget* parent = nullptr);

    // "Normal", "Warm", "Hot, slowing down", "Very hot, slowed down".
    static QString thermalText(SystemThermal thermal);
    static std::optional<QColor> thermalTint(SystemThermal thermal, DockTheme theme);
    // "true|false": whether memory and disk are read; a change of it asks for a relayout.
    static QString presenceKey(const SystemReading& reading);

    FlyoutHeader* header() const { return header_; }
    SystemCPUHero* hero() const { return hero_; }
    SystemMemoryRow* memory() const { return memory_; }
    SystemDiskRow* disk() const { return disk_; }
    SystemFactRow* thermal() const { return thermal_; }
    FlyoutChoiceRow* options() const { return options_; }
    FlyoutLinkButton* link() const { return link_; }
    FlyoutCard* card() const { return card_; }

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    SystemMonitor& monitor_;
    QWidget* body_;
    QVBoxLayout* layout_;
    FlyoutHeader* header_;
    SystemCPUHero* hero_;
    SystemMemoryRow* memory_;
    SystemDiskRow* disk_;
    SystemFactRow* thermal_;
    FlyoutChoiceRow* options_;
    FlyoutCaption* caption_;
    FlyoutLinkButton* link_;
    FlyoutCard* card_;
    QString presence_;
    bool refreshed_ = false;
};

} // namespace pellorin
