#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace pellorin {

// Asks an open flyout to measure its content again when something that can change the
// content's height changes: a key made of exactly those things is read whenever one of the
// watched sources announces a change, and `fired` goes off when the key differs from the last
// one read. The key current when the trigger is made never fires. Main thread only.
class RelayoutTrigger : public QObject {
    Q_OBJECT

public:
    using Key = std::function<QString()>;

    RelayoutTrigger(Key key, QObject* parent = nullptr);

    // Reads the key again whenever `sender` emits `signal`.
    template <class Sender, class Signal>
    void watch(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, &RelayoutTrigger::check);
    }

    // Reads the key now.
    void check();

signals:
    void fired();

private:
    Key key_;
    QString last_;
};

} // namespace pellorin
