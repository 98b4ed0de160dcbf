/*
 * Follows the owner of the X CLIPBOARD selection on a thread and a connection of its own, so that
 * an owner slow to answer does not hold up the main thread. The worker connects, then loops:
 * waitFor() notes an owner change in pending_, read() fetches that copy target by target through
 * convert(), and the result goes back to the reader as a queued signal. Events are taken in
 * waitFor() alone, which lets a newer change, the deadline or stop() end a conversion wherever it
 * waits. Once the thread runs, the connection, the atoms, pending_ and the name cache belong to
 * it.
 */
#include "platform/X11ClipboardReader.h"

#include "platform/ClipboardPasteboard.h"
#include "platform/X11Connection.h"
#include "platform/X11WindowShared.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(selectionReaderLog, "clipboard", QtInfoMsg)

using X11Window::Reply;

// A copy offering more targets than this is read for the first ones only.
constexpr qsizetype kMaxTargets = 1024;
// The password manager's hint is one short word.
constexpr qsizetype kMaxHintBytes = 64;
// Atom names kept between changes; a fresh start past this.
constexpr std::size_t kMaxKnownNames = 4096;

// Both are matched against raw target names and also serve as labels in the messages of report().
const QString passwordHintName = QStringLiteral("x-kde-passwordManagerHint");
const QString uriListName = QStringLiteral("text/uri-list");

// How the type names of X targets read as MIME types, as Qt's own clipboard names them.
QString typeName(const QString& atomName)
{
    // An owner usually offers several of these at once; they collapse into one type, which read()
    // lists once.
    if (atomName == QLatin1String("UTF8_STRING") || atomName == QLatin1String("STRING")
        || atomName == QLatin1String("TEXT"))
        return QStringLiteral("text/plain");
    if (atomName == QLatin1String("PIXMAP"))
        return QStringLiteral("image/ppm");
    // This changes the listed type alone: read() picks the file list to fetch by its raw name, so
    // text/x-moz-url is not fetched as one.
    if (atomName == QLatin1String("text/x-moz-url"))
        return uriListName;
    return atomName;
}

// These targets steer a transfer and hold no content, so they are kept out of the copy's types. An
// empty name stands for an atom without a known name.
bool isProtocolTarget(const QString& atomName)
{
    return atomName.isEmpty() || atomName == QLatin1String("TARGETS") || atomName == QLatin1String("MULTIPLE")
        || atomName == QLatin1String("TIMESTAMP") || atomName == QLatin1String("SAVE_TARGETS")
        || atomName == QLatin1String("DELETE") || atomName == QLatin1String("INCR");
}

// The text targets the reader takes, best first; Latin-1 only for plain STRING.
int textRank(const QString& atomName)
{
    // A lower rank wins and -1 means the target is not taken as text.
    if (atomName == QLatin1String("UTF8_STRING"))
        return 0;
    if (atomName.compare(QLatin1String("text/plain;charset=utf-8"), Qt::CaseInsensitive) == 0)
        return 1;
    if (atomName == QLatin1String("text/plain"))
        return 2;
    // read() tests for this very number to choose Latin-1 decoding, so renumbering the ranks means
    // changing it there too.
    if (atomName == QLatin1String("STRING"))
        return 3;
    return -1;
}

} // namespace

// The part that lives on the reader's thread. The constructor, stop() and the destructor run on
// the owning side; run() and what it calls run on the thread, and the destructor must wait until
// that thread is joined.
class X11ClipboardReader::Worker {
public:
    // Set on the main thread, taken by the reader's thread at the start of each change.
    std::atomic<int> deadlineMs{defaultDeadlineMs};

    Worker(X11ClipboardReader* reader, QByteArray display, qsizetype maxTextBytes, std::optional<Client> own)
        : reader_(reader)
        , display_(std::move(display))
        , maxTextBytes_(maxTextBytes)
        , own_(own)
    {
        // Non-blocking, because waitFor() empties the pipe by reading until nothing is left, and a
        // blocking read would hang there.
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
            wake_[0] = wake_[1] = -1;
    }

    ~Worker()
    {
        for (int fd : wake_) {
            if (fd >= 0)
                close(fd);
        }
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The flag is set before the byte is written: a thread woken first would drain the byte, find
    // no flag and go back to sleep.
    void stop()
    {
        stopping_ = true;
        if (wake_[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
        }
    }

    void run()
    {
        if (connectToDisplay()) {
            // Posted after the selection request has reached the server, so changes made once
            // watching() is heard are seen. A clipboard already owned at that point is not read
            // until its owner changes.
            QMetaObject::invokeMethod(
                reader_,
                [reader = reader_] {
                    reader->watching_ = true;
                    emit reader->watching();
                },
                Qt::QueuedConnection);
            while (!stopping_) {
                // A change noted during the last read is taken at once, without waiting. With no
                // deadline and no wanted event, the wait ends in a change, a stop or a broken
                // connection, and the last two leave the loop.
                if (!pending_ && waitFor(nullptr, QDeadlineTimer(QDeadlineTimer::Forever)).outcome != Outcome::superseded)
                    break;
                const Change change = *pending_;
                pending_.reset();
                read(change);
            }
        }
        // xcb_connect() gives an object even when it fails, and that too has to be released, so
        // this also runs after a failed connect.
        if (c_)
            xcb_disconnect(c_);
        c_ = nullptr;
    }

private:
    // A window of the reader's that receives one change's conversions, destroyed with its holder
    // (and with it any property an owner still writes to it).
    class RequestorWindow {
    public:
        RequestorWindow(xcb_connection_t* c, xcb_window_t root)
            : c_(c)
            , id_(xcb_generate_id(c))
        {
            // Incremental transfers depend on these events: each new piece is announced as a
            // property change on this window.
            const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        }
        ~RequestorWindow()
        {
            xcb_destroy_window(c_, id_);
            // The thread may sleep in poll() right after this, and poll() sends nothing, so the
            // request would sit in the buffer.
            xcb_flush(c_);
        }
        RequestorWindow(const RequestorWindow&) = delete;
        RequestorWindow& operator=(const RequestorWindow&) = delete;

        xcb_window_t id() const { return id_; }

    private:
        xcb_connection_t* c_;
        xcb_window_t id_;
    };

    // For the hint and the file list, refused and tooLong are passed over and the read goes on.
    // timedOut and broken end the read with a reported skip, superseded and stopped end it
    // silently.
    enum class Outcome { got, refused, timedOut, tooLong, superseded, stopped, broken };

    struct Change {
        xcb_window_t owner = XCB_NONE;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
        bool own = false;
    };
    // The event is set with Outcome::got and null with the others, so callers test the event.
    struct Waited {
        Reply<xcb_generic_event_t> event;
        Outcome outcome = Outcome::got;
    };
    struct Converted {
        Outcome outcome = Outcome::got;
        QByteArray data;
    };

    bool connectToDisplay()
    {
        int screenNumber = 0;
        c_ = xcb_connect(display_.isEmpty() ? nullptr : display_.constData(), &screenNumber);
        if (xcb_connection_has_error(c_)) {
            qCWarning(selectionReaderLog) << "clipboard reader: cannot connect to the X display" << display_;
            return false;
        }
        const xcb_screen_t* screen = X11Window::screenAt(c_, screenNumber);
        if (!screen)
            return false;
        root_ = screen->root;

        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present) {
            qCWarning(selectionReaderLog) << "clipboard reader: the X server has no XFixes";
            return false;
        }
        // The server hands out extension event numbers per connection, so the number is computed
        // here and compared in waitFor().
        xfixesEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        // XFixes expects a client to agree on a version before its other requests.
        Reply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 5, 0), nullptr));
        if (!version)
            return false;

        clipboard_ = X11Window::atom(c_, "CLIPBOARD");
        targets_ = X11Window::atom(c_, "TARGETS");
        incr_ = X11Window::atom(c_, "INCR");
        property_ = X11Window::atom(c_, "PELLORIN_SELECTION");
        if (!clipboard_ || !targets_ || !incr_ || !property_)
            return false;

        // Selection events need a window to be sent to. This one is not destroyed by hand; it goes
        // with the connection.
        const xcb_window_t watcher = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, watcher, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(c_, watcher, clipboard_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // A round trip: the server has taken the selection request in when it answers.
        Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return sync != nullptr;
    }

    // A client's X ids share the bits outside its mask. With base 0x04a00000 and mask 0x001fffff,
    // window 0x04a00007 reduces to 0x04a00000 and is own; 0x04c00007 reduces to 0x04c00000 and is
    // not.
    bool isOwn(xcb_window_t window) const
    {
        return own_ && own_->mask != 0 && (window & ~own_->mask) == own_->base;
    }

    // Waits until an event `wanted` accepts arrives, handling the others, and for no longer than
    // `deadline`. A change of the selection's owner ends the wait (superseded).
    Waited waitFor(const std::function<bool(const xcb_generic_event_t*)>& wanted, const QDeadlineTimer& deadline)
    {
        for (;;) {
            // Queued events come first: xcb may already have read them from the socket, and poll()
            // would then sleep although they are there. Events that `wanted` turns down are freed
            // and lost.
            while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
                Reply<xcb_generic_event_t> event(raw);
                if ((event->response_type & 0x7f) == xfixesEvent_) {
                    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event.get());
                    // There is one slot, so of several quick changes the last one wins and the
                    // earlier ones are not read.
                    if (notify->selection == clipboard_)
                        pending_ = Change{notify->owner, notify->selection_timestamp, isOwn(notify->owner)};
                    continue;
                }
                if (wanted && wanted(event.get()))
                    return {std::move(event), Outcome::got};
            }
            // This also holds for a change noted in an earlier wait: the next conversion of an
            // outdated read ends here once the queue is empty.
            if (pending_)
                return {nullptr, Outcome::superseded};
            if (stopping_)
                return {nullptr, Outcome::stopped};
            if (xcb_connection_has_error(c_))
                return {nullptr, Outcome::broken};
            if (deadline.hasExpired())
                return {nullptr, Outcome::timedOut};
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            const qint64 remaining = deadline.remainingTime();
            // A deadline without end reports -1, which poll() takes as no timeout. Longer waits go
            // round in slices, which keeps the value within int: 90000 ms becomes 60000 and then
            // the rest.
            const int timeout = remaining < 0 ? -1 : int(std::min<qint64>(remaining, 60000));
            if (poll(fds, wake_[0] >= 0 ? 2 : 1, timeout) < 0 && errno != EINTR)
                return {nullptr, Outcome::broken};
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                return {nullptr, Outcome::broken};
            // The byte is drained so that the next poll() can sleep again; the flag itself is
            // checked at the top of the loop.
            if (wake_[0] >= 0 && (fds[1].revents & POLLIN)) {
                char drained[16];
                while (::read(wake_[0], drained, sizeof drained) > 0) {
                }
            }
        }
    }

    // One change: the targets, the hint, a file list where needed and the text, all within one
    // deadline. Posts the copy, or logs and posts why it was skipped; a newer change ends it
    // without either.
    void read(const Change& change)
    {
        // A copy made by the program's own client gives neither copyRead() nor copySkipped().
        if (change.own)
            return;
        // No owner means the clipboard was emptied, which is told as a copy without types or text.
        if (change.owner == XCB_NONE) {
            post({});
            return;
        }
        // Taken once, so that the deadline and the number in the skip message agree even if
        // setDeadlineMs() is called meanwhile.
        readDeadlineMs_ = deadlineMs.load();
        const QDeadlineTimer deadline(readDeadlineMs_);
        // A new window for each change: a late answer to an earlier read names another requestor
        // and fails the match in convert().
        const RequestorWindow requestor(c_, root_);
        const auto fetch = [&](xcb_atom_t target, qsizetype cap) {
            return convert(requestor.id(), target, change.time, cap, deadline);
        };

        // A target is a 4-byte atom, so the cap is 4096 bytes: 1024 targets pass, while 1025 make
        // 4100 bytes and the copy is skipped.
        const Converted targets = fetch(targets_, kMaxTargets * 4);
        if (targets.outcome == Outcome::tooLong) {
            // An owner listing that many targets is read for none of them.
            skip(QStringLiteral("the owner offers too many targets"));
            return;
        }
        if (targets.outcome != Outcome::got) {
            report(targets.outcome, QStringLiteral("targets"));
            return;
        }
        // The list arrives as raw bytes, 12 of them making 3 atoms; a trailing remainder below 4
        // bytes is left out.
        std::vector<xcb_atom_t> atoms(std::size_t(targets.data.size() / 4));
        std::memcpy(atoms.data(), targets.data.constData(), atoms.size() * 4);

        ClipboardCopy copy;
        xcb_atom_t hint = XCB_ATOM_NONE;
        xcb_atom_t uriList = XCB_ATOM_NONE;
        xcb_atom_t text = XCB_ATOM_NONE;
        int bestText = -1;
        const std::vector<QString> names = atomNames(atoms);
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const QString& name = names[i];
            if (isProtocolTarget(name))
                continue;
            const QString type = typeName(name);
            if (!copy.types.contains(type))
                copy.types.append(type);
            if (name == passwordHintName)
                hint = atoms[i];
            else if (name == uriListName)
                uriList = atoms[i];
            const int rank = textRank(name);
            // Strictly lower, so the first of two equals stays. For STRING, UTF8_STRING,
            // text/plain the ranks 3, 0, 2 select UTF8_STRING.
            if (rank >= 0 && (bestText < 0 || rank < bestText)) {
                bestText = rank;
                text = atoms[i];
            }
        }

        // The hint is fetched before the file list and the text. This order must stay, since a
        // copy marked secret is posted here with its types alone.
        if (hint != XCB_ATOM_NONE) {
            const Converted value = fetch(hint, kMaxHintBytes);
            if (value.outcome == Outcome::got && value.data.trimmed() == "secret") {
                // A password: its text is never read.
                copy.types.append(Pasteboard::concealedType);
                post(std::move(copy));
                return;
            }
            // A hint that times out ends the read before the text is asked for. One that is
            // refused or longer than 64 bytes counts as no hint.
            if (value.outcome != Outcome::got && value.outcome != Outcome::refused && value.outcome != Outcome::tooLong) {
                report(value.outcome, passwordHintName);
                return;
            }
        }
        if (uriList != XCB_ATOM_NONE && !copy.types.contains(Pasteboard::fileUrlType)) {
            const Converted list = fetch(uriList, maxTextBytes_);
            // The list's content is dropped after this test; the copy just gains the file type.
            if (list.outcome == Outcome::got && ClipboardPasteboard::onlyLocalFiles(list.data))
                copy.types.append(Pasteboard::fileUrlType);
            else if (list.outcome != Outcome::got && list.outcome != Outcome::refused && list.outcome != Outcome::tooLong) {
                report(list.outcome, uriListName);
                return;
            }
        }
        if (text != XCB_ATOM_NONE) {
            const Converted body = fetch(text, maxTextBytes_);
            // Rank 3 is plain STRING, which is Latin-1; the better ranks are decoded as UTF-8. A
            // refused text still posts the copy with its types, but one over the limit skips the
            // whole copy.
            if (body.outcome == Outcome::got)
                copy.text = bestText == 3 ? QString::fromLatin1(body.data) : QString::fromUtf8(body.data);
            else if (body.outcome != Outcome::refused) {
                report(body.outcome, QStringLiteral("text"));
                return;
            }
        }
        post(std::move(copy));
    }

    // Asks the owner for `target` into the requestor's property and takes what it puts there,
    // refusing more than `cap` bytes by the announced length.
    Converted convert(xcb_window_t requestor, xcb_atom_t target, xcb_timestamp_t time, qsizetype cap,
                      const QDeadlineTimer& deadline)
    {
        xcb_convert_selection(c_, requestor, clipboard_, target, property_, time);
        // waitFor() does not flush, so without this the owner might not be asked before the
        // deadline passes.
        xcb_flush(c_);
        Waited answer = waitFor(
            [&](const xcb_generic_event_t* event) {
                // The mask removes the top bit, which marks events sent by another client, as an
                // owner's answer is.
                if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    return false;
                const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
                return notify->requestor == requestor && notify->selection == clipboard_ && notify->target == target;
            },
            deadline);
        if (!answer.event)
            return {answer.outcome, {}};
        const xcb_atom_t property =
            reinterpret_cast<const xcb_selection_notify_event_t*>(answer.event.get())->property;
        // No property is the protocol's way of saying that the conversion failed.
        if (property == XCB_ATOM_NONE)
            return {Outcome::refused, {}};

        // The first four bytes, and with them the type and the length of the whole.
        const Reply<xcb_get_property_reply_t> head(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
        if (!head)
            return {Outcome::broken, {}};
        if (head->type == incr_)
            return receiveIncrementally(requestor, property, *head, cap, deadline);
        // For 10 bytes of text the head holds 4 and 6 remain, so the total is 10. The second
        // request counts in 4-byte units: (10 + 3) / 4 = 3.
        const quint64 total = quint64(xcb_get_property_value_length(head.get())) + head->bytes_after;
        if (total > quint64(cap)) {
            // The window and property serve the next conversion as well, so the oversized value is
            // cleared away.
            xcb_delete_property(c_, requestor, property);
            xcb_flush(c_);
            return {Outcome::tooLong, {}};
        }
        // Reading to the end with the delete flag set also removes the property, in the same
        // request.
        const Reply<xcb_get_property_reply_t> whole(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((total + 3) / 4)),
            nullptr));
        if (!whole)
            return {Outcome::broken, {}};
        return {Outcome::got, valueOf(*whole)};
    }

    // An INCR transfer: the owner announces a size (at least the whole), then puts one piece at
    // a time, each after the reader deleted the one before, and ends with an empty piece.
    Converted receiveIncrementally(xcb_window_t requestor, xcb_atom_t property, const xcb_get_property_reply_t& head,
                                   qsizetype cap, const QDeadlineTimer& deadline)
    {
        quint64 announced = 0;
        // An announcement in another format leaves the size at 0; the limit is then enforced by
        // the running sum below.
        if (head.format == 32 && xcb_get_property_value_length(&head) >= 4) {
            uint32_t size = 0;
            std::memcpy(&size, xcb_get_property_value(&head), 4);
            announced = size;
        }
        // Refused before a piece comes: deleting the property would ask for the first one, and
        // the window goes with the read.
        if (announced > quint64(cap))
            return {Outcome::tooLong, {}};
        // This deletion tells the owner to put the first piece.
        xcb_delete_property(c_, requestor, property);
        xcb_flush(c_);
        QByteArray data;
        for (;;) {
            const Waited piece = waitFor(
                [&](const xcb_generic_event_t* event) {
                    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                    // The reader's own deletions raise the same event with another state, and must
                    // not be taken for a new piece.
                    return notify->window == requestor && notify->atom == property
                        && notify->state == XCB_PROPERTY_NEW_VALUE;
                },
                deadline);
            if (!piece.event)
                return {piece.outcome, {}};
            const Reply<xcb_get_property_reply_t> size(xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr));
            if (!size)
                return {Outcome::broken, {}};
            // Asking for zero units returns no data but the full length, so a piece is measured
            // before it is fetched.
            const quint64 length = size->bytes_after;
            if (length == 0) {
                xcb_delete_property(c_, requestor, property);
                xcb_flush(c_);
                return {Outcome::got, data};
            }
            // With a cap of 100 bytes and 60 collected, a piece of 50 makes 110 and ends the
            // transfer unfetched.
            if (quint64(data.size()) + length > quint64(cap))
                return {Outcome::tooLong, {}};
            const Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
                c_, xcb_get_property(c_, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((length + 3) / 4)),
                nullptr));
            if (!value)
                return {Outcome::broken, {}};
            data += valueOf(*value);
            xcb_flush(c_);
        }
    }

    // Copies the bytes, because the reply is freed when its holder leaves scope.
    static QByteArray valueOf(const xcb_get_property_reply_t& reply)
    {
        return QByteArray(static_cast<const char*>(xcb_get_property_value(&reply)),
                          xcb_get_property_value_length(&reply));
    }

    // The names of `atoms`, asked of the server in one go for those not known yet; the first
    // kMaxTargets only, the rest read as protocol targets (empty).
    std::vector<QString> atomNames(const std::vector<xcb_atom_t>& atoms)
    {
        const std::size_t count = std::min<std::size_t>(atoms.size(), kMaxTargets);
        // Cleared whenever the limit might be passed, known names included: 4000 kept and 100
        // offered make 4100, over 4096.
        if (names_.size() + count > kMaxKnownNames)
            names_.clear();
        std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
        for (std::size_t i = 0; i < count; ++i) {
            // The requests go out together and the replies are collected afterwards, which costs
            // about one round trip instead of one per name.
            if (atoms[i] != XCB_ATOM_NONE && !names_.contains(atoms[i]))
                asked.emplace_back(atoms[i], xcb_get_atom_name(c_, atoms[i]));
        }
        for (const auto& [atom, cookie] : asked) {
            xcb_generic_error_t* error = nullptr;
            const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, cookie, &error));
            std::free(error);
            // A failed lookup is remembered as an empty name, which read() then passes over as a
            // protocol target.
            names_[atom] = reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                       xcb_get_atom_name_name_length(reply.get()))
                                 : QString();
        }
        // As long as `atoms`, since read() uses the same index for both.
        std::vector<QString> names(atoms.size());
        for (std::size_t i = 0; i < count; ++i)
            names[i] = names_[atoms[i]];
        return names;
    }

    void report(Outcome outcome, const QString& what)
    {
        switch (outcome) {
        case Outcome::timedOut:
            skip(QStringLiteral("the owner did not hand over its %1 within %2 ms").arg(what).arg(readDeadlineMs_));
            break;
        // Reached for the text alone, which is why the number shown is the text limit: read()
        // handles the other oversized targets itself.
        case Outcome::tooLong:
            skip(QStringLiteral("its %1 is over %2 bytes").arg(what).arg(maxTextBytes_));
            break;
        case Outcome::refused:
            skip(QStringLiteral("the owner refused its %1").arg(what));
            break;
        case Outcome::broken:
            skip(QStringLiteral("the X connection failed"));
            break;
        // Silent on purpose: a superseded read is followed by the read of the newer change, and a
        // stopped one has nobody left to tell.
        case Outcome::got:
        case Outcome::superseded:
        case Outcome::stopped:
            break;
        }
    }

    void skip(const QString& reason)
    {
        qCInfo(selectionReaderLog).noquote() << "clipboard change skipped:" << reason;
        // The signal is emitted on the reader's thread affinity, not here, and `reason` travels by
        // value because this call returns first.
        QMetaObject::invokeMethod(
            reader_, [reader = reader_, reason] { emit reader->copySkipped(reason); }, Qt::QueuedConnection);
    }

    void post(ClipboardCopy copy)
    {
        QMetaObject::invokeMethod(
            reader_, [reader = reader_, copy = std::move(copy)] { emit reader->copyRead(copy); },
            Qt::QueuedConnection);
    }

    // Used from the worker's thread; it stays valid because the reader's destructor joins that
    // thread first.
    X11ClipboardReader* reader_;
    QByteArray display_;
    qsizetype maxTextBytes_;
    std::optional<Client> own_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    int readDeadlineMs_ = defaultDeadlineMs; // the deadline of the change being read
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    uint8_t xfixesEvent_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    // The newest change not yet read. waitFor() fills it, run() empties it before reading.
    std::optional<Change> pending_;
    std::unordered_map<xcb_atom_t, QString> names_;
};

X11ClipboardReader::X11ClipboardReader(const QByteArray& display, qsizetype maxTextBytes, std::optional<Client> own,
                                       QObject* parent)
    : QObject(parent)
    , worker_(std::make_unique<Worker>(this, display, maxTextBytes, own))
{
    // Started last, when the worker is complete. Its signals are queued, so they do not run inside
    // this constructor.
    thread_ = std::thread([worker = worker_.get()] { worker->run(); });
}

int X11ClipboardReader::deadlineMs() const
{
    return worker_->deadlineMs.load();
}

void X11ClipboardReader::setDeadlineMs(int ms)
{
    worker_->deadlineMs.store(ms);
}

X11ClipboardReader::~X11ClipboardReader()
{
    // The join must come before the members go, as the thread uses the worker to its last step.
    // stop() ends a wait for the owner early, so the join need not last until the deadline.
    worker_->stop();
    thread_.join();
}

} // namespace pellorin
