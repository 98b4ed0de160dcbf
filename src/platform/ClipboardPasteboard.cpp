/*
 * Keeps the latest clipboard copy and a counter that moves whenever a new one arrives. Without an
 * X display, a change reported by QClipboard drops the kept copy, and the next read fetches it
 * again. With one, the program's own copies come in through QClipboard and other programs' through
 * the reader that setFollowing() starts; both end in take().
 */
#include "platform/ClipboardPasteboard.h"

#include "platform/X11Connection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <utility>

namespace pellorin {

namespace {

const QString passwordHintType = QStringLiteral("x-kde-passwordManagerHint");
const QString uriListType = QStringLiteral("text/uri-list");

// The display the application's X connection uses; empty off the xcb platform.
QByteArray applicationDisplay()
{
    return X11Window::connection() ? qgetenv("DISPLAY") : QByteArray();
}

// The application's own X client, whose copies are read from QClipboard rather than the server.
std::optional<X11ClipboardReader::Client> applicationClient()
{
    xcb_connection_t* c = X11Window::connection();
    if (!c)
        return std::nullopt;
    // The X server gives each client its own range of resource ids, so this base and mask tell the
    // windows of this connection from those of other clients.
    const xcb_setup_t* setup = xcb_get_setup(c);
    return X11ClipboardReader::Client{setup->resource_id_base, setup->resource_id_mask};
}

} // namespace

ClipboardPasteboard::ClipboardPasteboard(QObject* parent)
    : ClipboardPasteboard(QGuiApplication::clipboard(), parent)
{
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard* clipboard, QObject* parent)
    : ClipboardPasteboard(clipboard, applicationDisplay(), parent)
{
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard* clipboard, const QByteArray& x11Display, QObject* parent)
    : QObject(parent)
    , clipboard_(clipboard)
    , x11Display_(x11Display)
{
    connect(clipboard_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard)
            return;
        // Only the counter moves here; current() asks for the data when a caller first wants it.
        if (x11Display_.isEmpty()) {
            copy_.reset();
            ++changeCount_;
            emit changed();
        } else if (!X11Window::connection() || clipboard_->ownsClipboard()) {
            // The program's own copy: its data is in this process (off the xcb platform,
            // QClipboard holds nothing else). Other programs' copies come from the reader.
            take(copyOf(clipboard_->mimeData(QClipboard::Clipboard)));
        }
    });
}

void ClipboardPasteboard::setFollowing(bool following, const std::function<void()>& ready)
{
    if (x11Display_.isEmpty()) {
        // QClipboard reports every change already.
        if (following && ready)
            ready();
        return;
    }
    if (!following) {
        // The kept copy and the counter outlive the reader, so types() and string() go on
        // reporting the last copy taken.
        delete std::exchange(reader_, nullptr);
        return;
    }
    // A repeated call keeps the running reader, so its signals are connected only once.
    if (!reader_) {
        reader_ = new X11ClipboardReader(x11Display_, maxStringBytes, applicationClient(), this);
        connect(reader_, &X11ClipboardReader::copyRead, this, [this](const ClipboardCopy& copy) { take(copy); });
        connect(reader_, &X11ClipboardReader::copySkipped, this, &ClipboardPasteboard::changeSkipped);
    }
    if (!ready)
        return;
    // `ready` runs at once or at the reader's first `watching`; if following stops before that,
    // the connection goes with the reader and `ready` is not called.
    if (reader_->isWatching())
        ready();
    else
        connect(reader_, &X11ClipboardReader::watching, this, ready, Qt::SingleShotConnection);
}

ClipboardPasteboard& ClipboardPasteboard::shared()
{
    static auto* pasteboard = new ClipboardPasteboard(qApp);
    return *pasteboard;
}

void ClipboardPasteboard::take(ClipboardCopy copy)
{
    // The copy is stored before the signal, so a slot that calls types() or string() gets the new
    // one.
    copy_ = std::move(copy);
    ++changeCount_;
    emit changed();
}

const ClipboardCopy& ClipboardPasteboard::current()
{
    // With an X display and nothing taken yet, the answer is an empty copy and QClipboard is not
    // asked.
    if (!copy_)
        copy_ = x11Display_.isEmpty() ? copyOf(clipboard_->mimeData(QClipboard::Clipboard)) : ClipboardCopy{};
    return *copy_;
}

ClipboardCopy ClipboardPasteboard::copyOf(const QMimeData* data)
{
    if (!data)
        return {};
    ClipboardCopy copy{data->formats(), std::nullopt};
    if (copy.types.contains(passwordHintType) && data->data(passwordHintType).trimmed() == "secret")
        copy.types.append(concealedType);
    if (copy.types.contains(uriListType) && !copy.types.contains(fileUrlType) && onlyLocalFiles(data->data(uriListType)))
        copy.types.append(fileUrlType);
    // Without text the optional stays unset, which callers can tell from an empty string.
    if (data->hasText())
        copy.text = data->text();
    return copy;
}

QStringList ClipboardPasteboard::types()
{
    return current().types;
}

std::optional<QString> ClipboardPasteboard::string()
{
    return current().text;
}

void ClipboardPasteboard::writeString(const QString& text)
{
    // Qt reports its own write at once, so the counter has moved on return.
    clipboard_->setText(text, QClipboard::Clipboard);
}

bool ClipboardPasteboard::onlyLocalFiles(const QByteArray& uriList)
{
    bool any = false;
    for (const QByteArray& raw : uriList.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!QUrl::fromEncoded(line).isLocalFile())
            return false;
        any = true;
    }
    return any;
}

} // namespace pellorin
