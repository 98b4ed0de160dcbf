#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace pellorin {

// The picture the desktop shows behind the windows.
class DesktopPicture {
public:
    struct Picture {
        QString path;    // a local file
        QString options; // how it is laid out: "zoom", "scaled", "stretched", "centered", "wallpaper", "spanned"
        std::optional<QColor> fillColor; // the colour around and under it, when the desktop names one

        bool operator==(const Picture&) const = default;
    };

    virtual ~DesktopPicture() = default;

    // The picture on the screen called `screenName` (QScreen::name()), the dark variant where
    // the desktop has one and `dark` is set. None when the desktop shows no picture or cannot
    // be asked.
    virtual std::optional<Picture> picture(const QString& screenName, bool dark) const = 0;
};

// Asks the running desktop: Plasma through its applets configuration file, Xfce through
// `xfconf-query`, every other desktop through `gsettings` (org.gnome.desktop.background). A
// missing tool or file means no picture.
class LinuxDesktopPicture final : public DesktopPicture {
public:
    enum class Source {
        gsettings,
        plasma,
        xfconf,
    };

    std::optional<Picture> picture(const QString& screenName, bool dark) const override;

    // Which desktop to ask, from XDG_CURRENT_DESKTOP (names separated by colons).
    static Source sourceFor(const QString& currentDesktop);

    // The output of `gsettings list-recursively org.gnome.desktop.background`.
    static std::optional<Picture> fromGSettings(const QString& listing, bool dark);

    // The text of plasma-org.kde.plasma.desktop-appletsrc: the image of the desktop
    // containment on Plasma's first screen, failing that of the first desktop containment
    // showing an image. Its path may be a wallpaper package (a folder); see plasmaPackageImage.
    static std::optional<Picture> fromPlasmaAppletsConfig(const QString& text);

    // The picture inside a Plasma wallpaper package folder: the first image of its
    // contents/images_dark when `dark` and there is one, else of contents/images; empty when
    // there is none.
    static QString plasmaPackageImage(const QString& folder, bool dark);

    // The output of `xfconf-query -c xfce4-desktop -l -v`: the first workspace's picture on the
    // monitor called `screenName`, failing that on the first monitor, by name, with one.
    static std::optional<Picture> fromXfconf(const QString& listing, const QString& screenName);
};

} // namespace pellorin
