#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pellorin {

// The desktop's general pasteboard (copy and paste), reduced to what the clipboard history
// needs: a counter that moves with every new copy, the copy's type names, its plain text and
// writing plain text back. Main thread only.
class Pasteboard {
public:
    // Reported among the types when the copy is a password or something else not to be kept.
    static inline const QString concealedType = QStringLiteral("org.nspasteboard.ConcealedType");
    static inline const QString transientType = QStringLiteral("org.nspasteboard.TransientType");
    // Reported among the types when the copy is a list of local files.
    static inline const QString fileUrlType = QStringLiteral("x-special/gnome-copied-files");
    // Offered by a file manager beside the files it copied or cut (whatever its value): the copy
    // is a file operation, also when its files are remote and its text is their address.
    static inline const QString fileOperationType = QStringLiteral("application/x-kde-cutselection");

    // A copy's text longer than this (UTF-16 code units) is of no use to the program: a
    // pasteboard may refuse it before it is transferred and report no text.
    static constexpr qsizetype maxStringLength = 131072;

    virtual ~Pasteboard() = default;

    // Moves with every change of the pasteboard's content, also with the program's own writes.
    virtual qint64 changeCount() const = 0;
    // The type names the current copy offers.
    virtual QStringList types() = 0;
    // The copy's plain text, when it offers one.
    virtual std::optional<QString> string() = 0;
    // Replaces the content with `text`; changeCount() has counted it on return.
    virtual void writeString(const QString& text) = 0;
    // Whether other programs' copies are wanted as they come: a pasteboard may read them (and
    // count them) only from the first call with `true` until one with `false`. Following,
    // `ready` runs on the main thread once copies made from then on are seen: at once where
    // nothing needs starting, never after following has ended.
    virtual void setFollowing(bool following, const std::function<void()>& ready = {})
    {
        if (following && ready)
            ready();
    }
};

} // namespace pellorin
