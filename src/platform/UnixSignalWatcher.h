#pragma once

#include <QObject>

class QSocketNotifier;

namespace pellorin {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered on the main thread, so the
// program can leave its event loop (and write what is pending) instead of dying mid-way.
class UnixSignalWatcher : public QObject {
    Q_OBJECT

public:
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace pellorin
