#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <optional>

namespace pellorin {

// The backlight of the built-in panel, as a level from 0 (dark) to 1 (full).
class Backlight {
public:
    virtual ~Backlight() = default;

    // A level can be set at all.
    virtual bool canSet() const = 0;
    // The level now; none when it cannot be read.
    virtual std::optional<double> level() const = 0;
    // Asks for a new level without waiting for the answer.
    virtual void setLevel(double level) = 0;
    // Sets a level and waits for the answer: only for the program's last moments, when a
    // queued request would be lost.
    virtual void setLevelNow(double level) = 0;
};

// The kernel's backlight device under /sys/class/backlight (the firmware's, else the
// platform's, else a raw one), set through logind's Session.SetBrightness for the caller's
// session, which needs no privileges.
class LogindBacklight final : public Backlight {
public:
    static constexpr const char* defaultRoot = "/sys/class/backlight";

    // `root` holds one folder per device; `bus` is logind's bus (none: the system bus, reached
    // only once there is a device to set).
    explicit LogindBacklight(QString root = QString::fromLatin1(defaultRoot),
                             std::optional<QDBusConnection> bus = std::nullopt);

    // The device folder's name, empty when there is none.
    const QString& device() const { return device_; }

    // Whether the output of that name is a built-in panel (eDP, LVDS or DSI), the only screen
    // whose backlight the kernel device drives.
    static bool isBuiltInPanel(const QString& outputName);
    // The device to use in `root`: by its type, firmware before platform before raw; empty
    // for none.
    static QString pickDevice(const QString& root);

    bool canSet() const override;
    std::optional<double> level() const override;
    void setLevel(double level) override;
    void setLevelNow(double level) override;

private:
    std::optional<int> readNumber(const char* file) const;
    QDBusMessage request(double level) const;
    // logind's bus, connected on first need.
    QDBusConnection bus() const;

    QString root_;
    QString device_;
    mutable std::optional<QDBusConnection> bus_;
};

} // namespace pellorin
