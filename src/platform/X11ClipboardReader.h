#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

namespace pellorin {

// What one copy on the CLIPBOARD selection offers, as far as the program reads it: its type
// names (with the pasteboard's concealed and file markers added) and its plain text.
struct ClipboardCopy {
    QStringList types;
    std::optional<QString> text;
};

// Reads the X11 CLIPBOARD selection on a thread and an X connection of its own, so that an owner
// that never answers, an INCR transfer that stalls or a huge text costs the main thread nothing.
//
// The reader learns of every change of the selection's owner through XFixes and asks the new
// owner for its targets, the password manager's hint, a "text/uri-list" when it must tell local
// files apart, and its text. One change gets `deadlineMs()` for all of that; a text longer than
// `maxTextBytes` is refused by its announced length (a property's length or an INCR transfer's
// announced size) before it is transferred, and an INCR transfer that grows past it is dropped.
// A change that cannot be read is skipped with a log line. A change arriving during a read ends
// that read: only the newest copy is read. The text of a copy the password manager marks secret
// is never read.
//
// Results come back to the main thread with a queued call (copyRead or copySkipped).
class X11ClipboardReader final : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultDeadlineMs = 1500;

    // The X client whose windows are the program's own (its resource-id base and mask): a copy
    // it owns is never read back through the server.
    struct Client {
        uint32_t base = 0;
        uint32_t mask = 0;
    };

    // Connects to `display` (an X display name such as ":0") on the reader's thread.
    X11ClipboardReader(const QByteArray& display, qsizetype maxTextBytes, std::optional<Client> own,
                       QObject* parent = nullptr);
    ~X11ClipboardReader() override;

    // Whether the reader follows the selection's owner (set once `watching` has come).
    bool isWatching() const { return watching_; }

    // How long one change may take to be read, from the next change on.
    int deadlineMs() const;
    void setDeadlineMs(int ms);

signals:
    // The reader now follows the selection; changes from here on are read.
    void watching();
    void copyRead(const pellorin::ClipboardCopy& copy);
    // A change that could not be read, with the reason already logged.
    void copySkipped(const QString& reason);

private:
    class Worker;

    std::unique_ptr<Worker> worker_;
    std::thread thread_;
    bool watching_ = false;
};

} // namespace pellorin
