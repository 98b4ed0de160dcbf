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

signals:
    void colorSchemeChanged(pellorin::DesktopAppearance::ColorScheme scheme);
};

// The desktop portal's setting "color-scheme" of "org.freedesktop.appearance"
// (org.freedesktop.portal.Settings on the session bus): read once when made, then followed
// through SettingChanged. Without a portal or a bus it stays `unknown`.
class PortalDesktopAppearance final : public DesktopAppearance {
    Q_OBJECT

public:
    // `connectionName` names a QDBusConnection already made; empty means the session bus.
    explicit PortalDesktopAppearance(QString connectionName = {}, QObject* parent = nullptr);

    ColorScheme colorScheme() const override { return scheme_; }

    // The portal's number: 1 dark, 2 light, 0 no preference; anything else is unknown.
    static ColorScheme schemeFromPortalValue(uint value);

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    void setScheme(ColorScheme scheme);

    QString connectionName_;
    ColorScheme scheme_ = ColorScheme::unknown;
};

} // namespace pellorin
