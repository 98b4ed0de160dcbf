#pragma once

#include "dock/RepeatingFrame.h"
#include "features/clipboard/model/Clip.h"
#include "platform/Pasteboard.h"
#include "store/coding/Date.h"

#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

class AppStore;
struct AppState;

// The clipboard history: while the clipboard card is on the dock and remembering is on, polls
// the pasteboard once a second (on the frame clock, in a wake-up the program makes anyway:
// RepeatingFrame) and keeps the last 25 texts copied anywhere, newest first, in
// memory only. Copies marked concealed or transient, non-text copies, copies from design and
// office programs and texts that read like labels gathered from a window are not kept; every
// kept copy shows the "Copied" toast. Idle, it holds nothing and polls nothing. Main thread only.
class ClipboardWatcher final : public QObject {
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 1000;
    static constexpr int limit = 25;
    // A copy longer than this (UTF-16 code units) is not kept: the history stays small.
    static constexpr qsizetype maxTextLength = Pasteboard::maxStringLength;

    // Shows the toast's text and symbol by the pointer.
    using Toast = std::function<void(const QString& text, const QString& symbol)>;

    ClipboardWatcher(Pasteboard& pasteboard, std::function<Date()> clock, Toast toast, QObject* parent = nullptr);
    ~ClipboardWatcher() override;

    // The program's watcher over the desktop's clipboard and the shared toast; made on first use.
    static ClipboardWatcher& shared();

    // From now on watches while `store` has the clipboard card on the dock and remembering on;
    // each change of that is applied on a later turn of the event loop. Once per watcher.
    void bind(AppStore& store);
    static bool wantsWatching(const AppState& state);

    const std::vector<Clip>& clips() const { return clips_; }
    bool watching() const { return watching_; }
    const RepeatingFrame& poll() const { return poll_; }

    // Starts (ignoring what is on the pasteboard now) or stops (forgetting every clip) the poll.
    void setWatching(bool on);
    // One poll of the pasteboard.
    void tick();
    // Puts `text` at the front of the history, unless it is blank.
    void record(const QString& text);
    // Puts the clip's text back on the pasteboard without recording it again.
    void copy(const Clip& clip);
    // Removes the clip with `id`.
    void forget(const QUuid& id);
    // Forgets every clip and keeps watching.
    void clear();

    // The newest clip, if any.
    const Clip* newest() const { return clips_.empty() ? nullptr : &clips_.front(); }
    const Clip* clip(const QUuid& id) const;

    static bool isTextOnly(const QStringList& types);
    static bool readsAsInterface(const QString& text);

signals:
    void clipsChanged();
    void watchingChanged(bool watching);

private:
    void publish(std::vector<Clip> clips);

    Pasteboard& pasteboard_;
    std::function<Date()> clock_;
    Toast toast_;
    std::vector<Clip> clips_;
    bool watching_ = false;
    RepeatingFrame poll_;
    qint64 lastChangeCount_ = 0;
    AppStore* store_ = nullptr;
};

} // namespace pellorin
