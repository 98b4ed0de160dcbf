#pragma once

#include "platform/Pasteboard.h"
#include "platform/X11ClipboardReader.h"

#include <QObject>

#include <optional>

class QClipboard;
class QMimeData;

namespace pellorin {

// The X11 CLIPBOARD selection (the PRIMARY selection is never read or written). X11 has no
// change count: every change of the selection's owner moves a counter.
//
// On an X display, other programs' copies are read off the main thread (X11ClipboardReader),
// while the pasteboard is following: the counter moves when a copy has been read, and types()
// and string() report that copy, so a copy whose owner never answers, or whose text is too
// long, costs the main thread nothing and is skipped. Not following, no reader runs and other
// programs' copies are not read. The program's own writes go through QClipboard and count at
// once. Without an X display (the offscreen platform), QClipboard alone: every change it
// reports counts, and the copy is asked for when the caller reads it.
//
// A copy offering "x-kde-passwordManagerHint" with the value "secret" reports the concealed
// type (and on X11 its text is never read); a "text/uri-list" of only local files reports the
// file type.
class ClipboardPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    // On X11 a text over three bytes for each unit of maxStringLength (the most UTF-8 takes
    // for one) is refused before it is transferred.
    static constexpr qsizetype maxStringBytes = 3 * maxStringLength;

    // Over the application's clipboard; a QGuiApplication must exist. On the xcb platform,
    // other programs' copies come from a reader of the application's display.
    explicit ClipboardPasteboard(QObject* parent = nullptr);
    ClipboardPasteboard(QClipboard* clipboard, QObject* parent);
    // Other programs' copies come from a reader of the X display `x11Display` (none when empty).
    ClipboardPasteboard(QClipboard* clipboard, const QByteArray& x11Display, QObject* parent);

    // The program's pasteboard, made on first use.
    static ClipboardPasteboard& shared();

    qint64 changeCount() const override { return changeCount_; }
    QStringList types() override;
    std::optional<QString> string() override;
    void writeString(const QString& text) override;
    void setFollowing(bool following, const std::function<void()>& ready = {}) override;

    // The reader of other programs' copies; null while not following or without an X display.
    const X11ClipboardReader* reader() const { return reader_; }
    X11ClipboardReader* reader() { return reader_; }

    // Whether a "text/uri-list" body names only local files.
    static bool onlyLocalFiles(const QByteArray& uriList);

signals:
    // The counter moved: a new copy is there to read.
    void changed();
    // Another program's copy could not be read and was skipped (logged with `reason`).
    void changeSkipped(const QString& reason);

private:
    static ClipboardCopy copyOf(const QMimeData* data);
    // The current copy, from the reader or asked of QClipboard.
    const ClipboardCopy& current();
    void take(ClipboardCopy copy);

    QClipboard* clipboard_;
    QByteArray x11Display_;
    X11ClipboardReader* reader_ = nullptr;
    std::optional<ClipboardCopy> copy_;
    qint64 changeCount_ = 0;
};

} // namespace pellorin
