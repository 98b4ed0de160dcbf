#pragma once

#include "features/privacy/CoverPane.h"
#include "features/privacy/model/PrivacySettings.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QEvent;

namespace pellorin {

class AppStore;
class ScreenBrightness;

// The privacy cover: frost (a blurred, still-lit picture of each screen) or dark (black, with
// the built-in panel's backlight walked down) over every screen, until a click, a key, a
// scroll or a swipe anywhere brings everything back. Pointer movement, releases and modifier
// keys alone do not. Main thread only.
//
// The cover is one state: asking for the look it has, or clearing it while clear, does
// nothing. Covering takes the screens' pictures and makes the panes on the next turn of the
// event loop; a clearing before then cancels it, so covers and clearings in quick turn cost
// nothing but the last. Where the platform can take a screen's picture off the main thread,
// frost's pictures are taken and frosted on a worker (one set at a time; the panes follow when
// the pictures are in, unless a clearing came meanwhile), and the main thread only makes the
// panes.
class ScreenBlur : public QObject {
    Q_OBJECT

public:
    // Everything of the machine the cover uses; tests give their own.
    struct Platform {
        std::function<QList<CoverScreen>()> screens;
        std::function<std::shared_ptr<CoverPane>(const CoverPaneSpec&, std::function<void()> onDismiss)> makePane;
        // The screen's picture for frost; null when it cannot be had. On the main thread.
        std::function<QImage(const CoverScreen&)> grab;
        // Runs `task` after `ms` milliseconds on the main thread (unless `context` has gone).
        std::function<void(int ms, QObject* context, std::function<void()> task)> after;
        // Starts or stops the watch of presses going to other programs.
        std::function<void(bool on)> watchGlobal;
        // The screen's picture for frost from any thread; null when it cannot be had there (grab()
        // is tried then). None: every picture is taken through grab().
        std::function<QImage(const CoverScreen&)> grabOffThread;
        // Runs `work` on a worker thread, then `then` on the main thread unless `context` has
        // gone meanwhile. Only with grabOffThread.
        std::function<void(QObject* context, std::function<void()> work, std::function<void()> then)> offThread;
    };

    static constexpr double frostFadeSeconds = 0.45;
    static constexpr double darkFadeSeconds = 1.2;
    static constexpr double staggerSeconds = 0.05;
    static constexpr double fadeOutSeconds = 0.28;
    static constexpr int swipeEvent = 31;

    ScreenBlur(Platform platform, ScreenBrightness* brightness, QObject* parent = nullptr);
    ~ScreenBlur() override;

    // The program's one cover, on the machine's screens, made on first use.
    static ScreenBlur& shared();

    // Follows the store: its privacy cover is the look the switch puts up, and a change of it
    // while covered switches the look at once.
    void start(AppStore& store);
    // Where the stored look is read (the store once started; frost before).
    void setSettings(std::function<PrivacySettings()> settings) { settings_ = std::move(settings); }
    PrivacySettings settings() const;

    ScreenShade mode() const { return mode_; }
    void setMode(ScreenShade mode);
    // The card's switch: the stored look when off, else off.
    void toggle();
    // Brings the screens back; `reason` goes to the debug log.
    void dismiss(const QString& reason);

    // The screens were added, removed or changed: while covered, the covers are made again at
    // once on the screens as they are now (a screen added is pictured for frost off the main
    // thread where it can be, its pane made again when the picture is in).
    void screensChanged();
    // Another window was mapped or restacked: the covers go on top again.
    void raiseCovers();
    // A press went to another program.
    void globalPress();

    // What a press reaching the program is, as the event number named in the reasons (1 left,
    // 3 right, 25 another button, 10 a key, 22 a scroll, 31 a swipe); none for everything that
    // does not lift the cover (moves, releases, modifier keys alone).
    static std::optional<int> pressNumber(const QEvent* event);
    // The frosted picture of a screen's grab: scaled down, blurred past reading and tinted.
    static QImage frostPicture(const QImage& grab);

    // The panes on the screen now, in the order they were made (screen by screen, bottom
    // first), and the sets still waiting for their retirement.
    std::vector<std::shared_ptr<CoverPane>> panes() const { return panes_; }
    int retiringCount() const;
    bool watchesInput() const { return watching_; }
    // A covering asked for whose panes are not made yet.
    bool preparing() const { return preparing_; }

signals:
    void modeChanged(ScreenShade mode);
    // The cover came down, for `reason`.
    void dismissed(const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the panes on the screens as they are now, over those up (at full opacity when
    // `rebuild`). A screen without a picture is grabbed on the main thread when `grabMissing`,
    // else covered in plain frost.
    void buildWindows(bool rebuild, bool grabMissing);
    // Makes the panes of a covering on the next turn, unless a clearing comes first; for frost,
    // once the worker has the pictures.
    void prepare();
    // Whether frost's pictures are to come from a worker first.
    bool picturesWanted() const;
    // Starts the worker on the pictures for `preparation`, unless it is busy with an earlier one
    // (which then starts it again for the latest when it ends); the panes follow, made as
    // buildWindows(rebuild) makes them.
    void takePictures(quint64 preparation, bool rebuild);
    void retire(std::vector<std::shared_ptr<CoverPane>> set, double seconds);
    void installMonitors();
    void removeMonitors();
    QImage frostFor(const CoverScreen& screen, bool grabMissing);

    Platform platform_;
    ScreenBrightness* brightness_;
    std::function<PrivacySettings()> settings_;
    ScreenShade mode_ = ScreenShade::off;
    std::vector<std::shared_ptr<CoverPane>> panes_;
    std::map<quint64, std::vector<std::shared_ptr<CoverPane>>> retiring_;
    std::vector<std::shared_ptr<CoverPane>> fading_;
    quint64 nextRetirement_ = 0;
    bool watching_ = false;
    bool preparing_ = false;
    // The worker is taking pictures.
    bool takingPictures_ = false;
    // Counts the coverings asked for: a clearing moves it on, and a preparation of an earlier
    // one does nothing.
    quint64 preparation_ = 0;
    QHash<QString, QImage> pictures_;
};

} // namespace pellorin
