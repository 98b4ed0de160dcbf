#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QtGlobal>

#include <vector>

namespace pellorin {

// Tells when the desktop switches to another workspace: the window manager writes the
// current workspace into the root window's _NET_CURRENT_DESKTOP, and every change of that
// property fires currentDesktopChanged(). The signal comes from a queued call, never from
// inside the event dispatch, so its receivers may take their time. Off the xcb platform the
// watcher never fires. Main thread only.
class WorkspaceWatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WorkspaceWatcher(QObject* parent = nullptr);
    ~WorkspaceWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void currentDesktopChanged();

private:
    // The property's atom and the root windows of the connection; none off xcb.
    quint32 currentDesktopAtom_ = 0;
    std::vector<quint32> roots_;
};

} // namespace pellorin
