#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>

namespace pellorin {

// The desktop's own choice between a light and a dark look.
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    enum class ColorScheme {
        unknown,      // nobody to ask
        noPreference, // the desktop leaves it to the program
        dark,
        light,
    };
    Q_ENUM(ColorScheme)

    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;
    // The desktop asks programs to move less (its animations are switched off); false when
    // nobody says so.
    virtual bool reducesMotion() const { return false; }

signals:
    void colorSchemeChanged(pellorin::DesktopAppearance::ColorScheme scheme);
    void reducesMotionChanged(bool reduces);
};

// The desktop portal's setting "color-scheme" of "org.freedesktop.appearance"
// (org.freedesktop.portal.Settings on the session bus): read once when made, then followed
// through SettingChanged. Without a portal or a bus it stays `unknown`. Beside it, the setting
// "enable-animations" of "org.gnome.desktop.interface" (false: reduce motion), asked without
// waiting and followed the same way; off without a portal.
class PortalDesktopAppearance final : public DesktopAppearance {
    Q_OBJECT

public:
    // `connectionName` names a QDBusConnection already made; empty means the session bus.
    explicit PortalDesktopAppearance(QString connectionName = {}, QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return scheme_; }
    bool reducesMotion() const override { return reducesMotion_; }

    // The portal's number: 1 dark, 2 light, 0 no preference; anything else is unknown.
    static ColorScheme schemeFromPortalValue(uint value);

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void setScheme(ColorScheme scheme);
    void setReducesMotion(bool reduces);

    QString connectionName_;
    ColorScheme scheme_ = ColorScheme::unknown;
    bool reducesMotion_ = false;
};

} // namespace pellorin
