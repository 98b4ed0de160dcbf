#pragma once

#include "platform/DesktopAppearance.h"

#include <QObject>

#include <memory>

namespace pellorin {

// Whether the desktop looks dark right now: the portal's answer when it gives one, else
// the lightness of the application palette's window colour. `changed` fires only when the
// answer turns, however many notices arrive.
class SystemAppearance : public QObject {
    Q_OBJECT

public:
    // Reads at once and then follows `desktop` (none: the palette alone) and the
    // application's palette.
    explicit SystemAppearance(std::unique_ptr<DesktopAppearance> desktop, QObject* parent = nullptr);
    ~SystemAppearance() override;

    // The program's observer, over the desktop portal; made on first use, kept for the
    // life of the process.
    static SystemAppearance& shared();

    bool isDark() const { return isDark_; }
    // The desktop asks for less motion (its animations are off).
    bool reducesMotion() const { return desktop_ && desktop_->reducesMotion(); }

    // A fresh reading.
    bool currentIsDark() const;
    // Dark when the palette's window colour is more dark than light.
    static bool paletteIsDark();

signals:
    void changed(bool isDark);
    void reducesMotionChanged(bool reduces);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    std::unique_ptr<DesktopAppearance> desktop_;
    bool isDark_ = false;
};

} // namespace pellorin
