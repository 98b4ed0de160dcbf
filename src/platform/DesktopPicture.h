#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QObject;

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

    using Answer = std::function<void(std::optional<Picture>)>;
    // The same without waiting: `answer` runs once, later, on the main thread (a reading that
    // needs no tool may answer at once). The default answers at once from picture().
    virtual void requestPicture(const QString& screenName, bool dark, Answer answer)
    {
        answer(picture(screenName, dark));
    }

    // Calls `changed` from now on whenever the desktop's picture setting may have changed;
    // the default watches nothing.
    virtual void watch(std::function<void()> changed) { (void)changed; }
};

// Asks the running desktop: Plasma through its applets configuration file, Xfce through
// `xfconf-query`, every other desktop through `gsettings` (org.gnome.desktop.background). A
// missing tool or file means no picture. requestPicture runs the tool as a process of its
// own and answers when it finishes (or after a second, with none); watch follows the setting
// with `gsettings monitor`, `xfconf-query -m` or a watch on Plasma's file.
class LinuxDesktopPicture final : public DesktopPicture {
public:
    LinuxDesktopPicture();
    ~LinuxDesktopPicture() override;

    enum class Source {
        gsettings,
        plasma,
        xfconf,
    };

    std::optional<Picture> picture(const QString& screenName, bool dark) const override;
    void requestPicture(const QString& screenName, bool dark, Answer answer) override;
    void watch(std::function<void()> changed) override;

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

private:
    // Runs a tool and hands its output on (none when it is missing, fails or hangs).
    using ToolRunner = std::function<void(const QString& tool, const QStringList& arguments,
                                          std::function<void(std::optional<QString>)> output)>;
    void ask(const QString& screenName, bool dark, const ToolRunner& run, Answer answer) const;

    // Owns the running tools and watches; they end with this object.
    std::unique_ptr<QObject> owner_;
};

} // namespace pellorin
