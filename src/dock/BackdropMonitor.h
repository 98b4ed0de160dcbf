#pragma once

#include "dock/BackdropInk.h"
#include "platform/DesktopPicture.h"
#include "store/model/DockCard.h"

#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTimer>

#include <chrono>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace pellorin {

// Decides, card by card, whether the desktop picture behind a card drawn straight over it is
// bright enough to call for dark ink.
//
// The dock window hands it where each such card sits and how strongly the dock's dark wash
// covers it (updatePlacements); the monitor samples the picture under each card and publishes
// a BackdropInk per card (inks(), inksChanged()). It samples again when the placements
// change, when the desktop's picture setting changes (DesktopPicture::watch), once a minute
// (a picture rewritten in place shows by its new modification date) and, reloading the
// picture, when the desktop switches workspace. The desktop is
// asked without waiting (DesktopPicture::requestPicture); an answer to a question that a
// later one replaced is dropped. The decoded picture is kept and decoded again only when its
// file or the file's modification date changes, on a workspace switch, or after a failed
// load. No picture, or one that cannot be read, makes every placed card light.
//
// The program uses the one shared() monitor; tests make their own over fakes. Main thread
// only.
class BackdropMonitor final : public QObject {
    Q_OBJECT
public:
    // Where one card sits: its frame in screen coordinates (Qt's, origin top left, logical
    // pixels) and the mean opacity of the dark wash over it (WallpaperSampler::meanShade).
    struct Placement {
        QRectF rect;
        double shade = 0;

        bool operator==(const Placement&) const = default;
    };

    // A screen as the monitor sees it: its name (QScreen::name()) and its full frame.
    struct Screen {
        QString name;
        QRect frame;
    };
    // The screens in the platform's order and the main one; no main screen when there are none.
    struct Screens {
        std::vector<Screen> all;
        std::optional<Screen> main;
    };
    using ScreenLookup = std::function<Screens()>;
    // The modification date of a file; none when it cannot be read.
    using DateReader = std::function<std::optional<QDateTime>(const QString& path)>;

    // Asks `desktopPicture` for the picture. Without `screens` the monitor looks at Qt's
    // screens (the primary one is the main screen); without `modified` at the file's
    // last-modified time.
    explicit BackdropMonitor(std::unique_ptr<DesktopPicture> desktopPicture, ScreenLookup screens = {},
                             DateReader modified = {}, QObject* parent = nullptr);
    ~BackdropMonitor() override;

    // The program's monitor over the running desktop, made on first use.
    static BackdropMonitor& shared();

    // How often the picture is looked at again without being asked.
    static constexpr std::chrono::milliseconds refreshInterval{60000};
    // Looks at the picture every `interval` instead (tests).
    void setRefreshInterval(std::chrono::milliseconds interval) { refreshTimer_.setInterval(interval); }

    // Whether the desktop is dark, to ask for the picture's dark variant; false until set.
    void setDesktopIsDarkSource(std::function<bool()> isDark);

    // The ink of every placed card.
    const std::map<DockCard, BackdropInk>& inks() const { return inks_; }
    // The ink of `card`; light for a card that is not placed.
    BackdropInk ink(DockCard card) const;

    const std::map<DockCard, Placement>& placements() const { return placements_; }

    // Takes where the cards sit on `screen` (the screen the dock is on; none when unknown).
    // Placements and a screen equal to the current ones change nothing. Otherwise the inks
    // of cards no longer placed are dropped, inksChanged() fires, and the cards are sampled.
    void updatePlacements(std::map<DockCard, Placement> placements, QScreen* screen);
    // The same with the screen given by name; none for no screen.
    void updatePlacements(std::map<DockCard, Placement> placements, std::optional<QString> screenName);

    // Asks for the picture, then samples it under every placed card and publishes the inks
    // when one changed. `force` decodes the picture again even when its file and date are
    // unchanged.
    void refresh(bool force);

    // Sets every placed card's ink from one luminance, or to light without one.
    void applyUniform(std::optional<double> luminance);

signals:
    void inksChanged();

private:
    struct Wallpaper {
        QString path;
        std::optional<QDateTime> modified;
        WallpaperSampler::Pixels pixels;
    };

    std::optional<BackdropInk> currentInk(DockCard card) const;
    std::optional<Screen> chosenScreen() const;
    void publish(std::map<DockCard, BackdropInk> inks);
    // Samples `picture` on `screen`: the answer to a refresh.
    void sample(const std::optional<DesktopPicture::Picture>& picture, const Screen& screen, bool force);

    std::unique_ptr<DesktopPicture> desktopPicture_;
    ScreenLookup screens_;
    DateReader modified_;
    std::function<bool()> desktopIsDark_;

    std::map<DockCard, BackdropInk> inks_;
    std::map<DockCard, Placement> placements_;
    std::optional<QString> screenName_;
    std::optional<Wallpaper> wallpaper_;
    QTimer refreshTimer_;
    // Counts the questions asked; only the answer to the last one counts.
    quint64 question_ = 0;
};

} // namespace pellorin
