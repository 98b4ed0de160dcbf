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
// change, once a minute (a picture rewritten in place shows by its new modification date or
// size), and soon after the desktop's picture setting changes (DesktopPicture::watch) or the
// desktop switches workspace: a burst of those within kBurstMs is one look. The desktop is
// asked without waiting (DesktopPicture::requestPicture); an answer to a question that a
// later one replaced is dropped.
//
// The picture is decoded off the main thread, at the size it is sampled at, one decoding at a
// time: pictures asked for while one decodes wait, and only the last of them is decoded next.
// The decoded picture is kept and decoded again only when its file's path, modification date
// or size changes, when a refresh is forced, or after a failed load. No picture, or one that
// cannot be read, makes every placed card light.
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
    // What tells one version of a picture file from the next.
    struct FileStamp {
        QDateTime modified;
        qint64 size = 0;

        bool operator==(const FileStamp&) const = default;
    };
    // A file's stamp; none when it cannot be read.
    using StampReader = std::function<std::optional<FileStamp>(const QString& path)>;
    // Decodes the picture at `path` for sampling and calls `done` with it on the main thread
    // (not at all once `context` has gone).
    using Decoder = std::function<void(const QString& path, QObject* context,
                                       std::function<void(std::optional<WallpaperSampler::Pixels>)> done)>;
    // WallpaperSampler::load on a thread of the pool.
    static void decodeOffThread(const QString& path, QObject* context,
                                std::function<void(std::optional<WallpaperSampler::Pixels>)> done);
    // WallpaperSampler::load before returning (tests).
    static void decodeAtOnce(const QString& path, QObject* context,
                             std::function<void(std::optional<WallpaperSampler::Pixels>)> done);

    // Asks `desktopPicture` for the picture. Without `screens` the monitor looks at Qt's
    // screens (the primary one is the main screen); without `stamps` at the file's
    // last-modified time and size; without `decode` it decodes off the main thread.
    explicit BackdropMonitor(std::unique_ptr<DesktopPicture> desktopPicture, ScreenLookup screens = {},
                             StampReader stamps = {}, Decoder decode = {}, QObject* parent = nullptr);
    ~BackdropMonitor() override;

    // The program's monitor over the running desktop, made on first use.
    static BackdropMonitor& shared();

    // How often the picture is looked at again without being asked.
    static constexpr std::chrono::milliseconds refreshInterval{60000};
    // Changes from outside within this long of the first are looked at once.
    static constexpr int kBurstMs = 50;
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

    // The desktop's picture setting or its workspace changed: a look at the picture, once for a
    // burst of changes.
    void noteChange();
    // A look at the picture is due, or a decoding is under way.
    bool busy() const { return decoding_ || burst_.isActive(); }

signals:
    void inksChanged();

private:
    struct Wallpaper {
        QString path;
        std::optional<FileStamp> stamp;
        WallpaperSampler::Pixels pixels;
    };
    // The picture the last answer named, to be sampled once decoded.
    struct Wanted {
        DesktopPicture::Picture picture;
        Screen screen;
        std::optional<FileStamp> stamp;
    };

    std::optional<BackdropInk> currentInk(DockCard card) const;
    std::optional<Screen> chosenScreen() const;
    void publish(std::map<DockCard, BackdropInk> inks);
    // Samples `picture` on `screen`: the answer to a refresh.
    void sample(const std::optional<DesktopPicture::Picture>& picture, const Screen& screen, bool force);
    bool holds(const Wanted& wanted) const;
    // Decodes the wanted picture, unless a decoding is under way (its end looks again).
    void decodeWanted();
    void decoded(const QString& path, const std::optional<FileStamp>& stamp,
                 std::optional<WallpaperSampler::Pixels> pixels);
    // Samples the wanted picture, decoded, under every placed card.
    void sampleWanted();

    std::unique_ptr<DesktopPicture> desktopPicture_;
    ScreenLookup screens_;
    StampReader stamps_;
    Decoder decode_;
    std::function<bool()> desktopIsDark_;

    std::map<DockCard, BackdropInk> inks_;
    std::map<DockCard, Placement> placements_;
    std::optional<QString> screenName_;
    std::optional<Wallpaper> wallpaper_;
    std::optional<Wanted> wanted_;
    bool decoding_ = false;
    QTimer refreshTimer_;
    QTimer burst_;
    // Counts the questions asked; only the answer to the last one counts.
    quint64 question_ = 0;
};

} // namespace pellorin
