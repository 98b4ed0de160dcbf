#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

#include <deque>
#include <functional>

namespace pellorin {

// Every press anywhere on the screen (XInput 2 raw key and button presses on the root window,
// keeping only the fact of the press and its kind) and, for the privacy covers, every window
// mapped or restacked by others, so the covers can stay on top. Presses that land in the
// program's own windows are left to those windows: a button press belongs to the window the
// X server puts under the pointer, with input shapes respected (a press in a panel's
// input-transparent margin belongs to the window below it). No keyboard or pointer grab is
// taken; any number of watches may run at once. Touchpad swipes are seen only over the
// program's own windows (the covers span every screen): X11 has no raw gesture event, and
// XInput 2.4 delivers gesture events only to the window under the pointer or to a client that
// grabs them, which would take them from their program. Off the xcb platform it reports
// nothing. Main thread only.
//
// Where a key goes is the X server's decision at the press, which no later question answers
// surely (the focus may have moved since, and Qt's focus window lags the server's). So each
// raw key press is followed by a mark sent through the server: the key event the server
// delivered to one of our windows for that press, if any, comes in before the mark. A press
// whose mark arrives first went elsewhere, or nowhere, and is reported then.
class ScreenInputWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // The numbers of the kinds of press, as the covers' reasons name them.
    enum Press { leftButton = 1, rightButton = 3, keyDown = 10, scroll = 22, otherButton = 25 };

    // What a watch reports: every press and restacking (the covers), or only button presses
    // (a flyout, which a click in another program closes).
    enum class Scope { everything, buttons };

    explicit ScreenInputWatch(Scope scope = Scope::everything, QObject* parent = nullptr);
    ~ScreenInputWatch() override;

    // Starts or stops watching; whether the server offers what is needed.
    bool start();
    void stop();
    bool isWatching() const { return watching_; }

    // Which windows' mapping or restacking is not reported (by default the program's own):
    // the covers themselves, whose raising would otherwise report itself.
    void setIgnored(std::function<bool(quint32 window)> ignored) { ignored_ = std::move(ignored); }

    // The kind of press of a raw button (scroll wheels are buttons 4 to 7).
    static Press buttonPress(quint32 button);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // A press went to another program's window, or to none (queued, never from inside the
    // dispatch).
    void pressed(int press);
    // Another window was mapped or restacked.
    void restacked();
    // A press was seen and not reported, for `reason` (a trace for developers; emitted at once).
    void dropped(int press, const QString& reason);

private:
    // A raw key press waiting for its mark.
    struct PendingKey {
        quint32 mark = 0;
        quint32 time = 0;
        quint32 ownWindow = 0; // the window of ours the server gave the key, if any
    };

    bool isOwnWindow(quint32 window) const;
    void report(int press);
    void keyPressed(quint32 time);
    void keyDelivered(quint32 window, quint32 time);
    void marked(quint32 mark);

    Scope scope_;
    bool watching_ = false;
    bool restackQueued_ = false;
    QList<quint32> modifiers_;
    std::function<bool(quint32)> ignored_;
    quint32 markWindow_ = 0;
    quint32 nextMark_ = 0;
    // The mark sent as a button watch started, until it comes back; 0 for none.
    quint32 startMark_ = 0;
    std::deque<PendingKey> pendingKeys_;
};

} // namespace pellorin
