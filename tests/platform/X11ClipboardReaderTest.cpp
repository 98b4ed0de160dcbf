// Other programs' copies read off the main thread, against selection owners written here: each
// owns CLIPBOARD on an X server of the test's own through a connection and a thread of its own,
// and answers (or does not) as its case asks. Before each answer an owner has the test's main
// thread turn its event loop and waits for it: a reader that waited for the owner on the main
// thread could not let it, and the copy would end at the reader's deadline instead.

#include "platform/ClipboardPasteboard.h"
#include "platform/X11Connection.h"
#include "support/PrivateDisplay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

using X11Window::Reply;

// How an owner hands over its text.
enum class Hand {
    directly,      // one property
    incrementally, // INCR: announces `announced` bytes, then sends the text in pieces
    stalling,      // INCR: announces the text's size, then never sends a piece
    never,         // answers no request at all
};

struct Offer {
    Hand hand = Hand::directly;
    QByteArray text;
    QByteArray hint;          // the password manager's hint, when offered
    quint64 announced = 0;    // INCR's announced size
    quint64 generated = 0;    // INCR only: sends this many bytes of 'a' instead of `text`
};

// The turns of the main thread's event loop an owner asked for and waited on: what
// `results` (read on the main thread) was at each.
struct MainThreadTurns {
    std::mutex mutex;
    std::condition_variable turned;
    std::function<int()> results;
    std::vector<int> seen;
    bool stopping = false;
};

// Owns CLIPBOARD from construction until destruction and answers requests per `offer`, each
// once the main thread has turned its event loop.
class SelectionOwner {
public:
    SelectionOwner(const QByteArray& display, Offer offer, std::function<int()> results)
        : offer_(std::move(offer))
        , c_(xcb_connect(display.constData(), nullptr))
        , turns_(std::make_shared<MainThreadTurns>())
    {
        turns_->results = std::move(results);
        if (xcb_connection_has_error(c_))
            return;
        xcb_get_maximum_request_length(c_); // turns BIG-REQUESTS on for a large property
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        for (const char* name : {"CLIPBOARD", "TARGETS", "INCR", "UTF8_STRING", "x-kde-passwordManagerHint"})
            atoms_[name] = intern(name);
        xcb_set_selection_owner(c_, window_, atoms_["CLIPBOARD"], XCB_CURRENT_TIME);
        const Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_["CLIPBOARD"]), nullptr));
        owns_ = owner && owner->owner == window_;
        if (pipe(stop_) == 0)
            thread_ = std::thread([this] { serve(); });
    }

    ~SelectionOwner()
    {
        {
            const std::lock_guard lock(turns_->mutex);
            turns_->stopping = true;
        }
        turns_->turned.notify_all();
        if (thread_.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(stop_[1], &byte, 1);
            thread_.join();
            close(stop_[0]);
            close(stop_[1]);
        }
        xcb_disconnect(c_);
    }

    SelectionOwner(const SelectionOwner&) = delete;
    SelectionOwner& operator=(const SelectionOwner&) = delete;

    bool owns() const { return owns_; }

    // What the main thread's results were at each turn the owner waited on.
    std::vector<int> turnsSeen() const
    {
        const std::lock_guard lock(turns_->mutex);
        return turns_->seen;
    }

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        quint64 sent = 0;
        bool done = false;
    };

    xcb_atom_t intern(const char* name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void serve()
    {
        for (;;) {
            while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
                const Reply<xcb_generic_event_t> event(raw);
                const uint8_t type = event->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST && waitForMainThread() && offer_.hand != Hand::never)
                    answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()));
                else if (type == XCB_PROPERTY_NOTIFY)
                    continueTransfer(*reinterpret_cast<const xcb_property_notify_event_t*>(event.get()));
            }
            xcb_flush(c_);
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP)))
                return;
        }
    }

    // Has the main thread run a call queued to it, and waits for that (or for the owner's end);
    // false when the owner is ending.
    bool waitForMainThread()
    {
        std::unique_lock lock(turns_->mutex);
        const std::size_t turn = turns_->seen.size() + 1;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [turns = turns_] {
                {
                    const std::lock_guard held(turns->mutex);
                    // An owner that has ended no longer asks (its test may have ended too).
                    if (turns->stopping)
                        return;
                    turns->seen.push_back(turns->results());
                }
                turns->turned.notify_all();
            },
            Qt::QueuedConnection);
        turns_->turned.wait(lock, [&] { return turns_->seen.size() >= turn || turns_->stopping; });
        return !turns_->stopping;
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == atoms_["TARGETS"]) {
            std::vector<xcb_atom_t> targets{atoms_["TARGETS"], atoms_["UTF8_STRING"]};
            if (!offer_.hint.isEmpty())
                targets.push_back(atoms_["x-kde-passwordManagerHint"]);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(targets.size()), targets.data());
        } else if (request.target == atoms_["x-kde-passwordManagerHint"] && !offer_.hint.isEmpty()) {
            put(request.requestor, property, atoms_["UTF8_STRING"], offer_.hint);
        } else if (request.target == atoms_["UTF8_STRING"]) {
            if (offer_.hand == Hand::directly) {
                put(request.requestor, property, atoms_["UTF8_STRING"], offer_.text);
            } else {
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &events);
                const auto size = uint32_t(offer_.hand == Hand::stalling ? quint64(offer_.text.size()) : offer_.announced);
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms_["INCR"], 32, 1, &size);
                if (offer_.hand == Hand::incrementally)
                    transfers_.push_back({request.requestor, property});
            }
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    }

    void put(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray& value)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, property, type, 8, uint32_t(value.size()),
                            value.constData());
    }

    // The requestor deleted the last piece: the next one, or the empty piece that ends it.
    void continueTransfer(const xcb_property_notify_event_t& notify)
    {
        if (notify.state != XCB_PROPERTY_DELETE)
            return;
        for (Transfer& transfer : transfers_) {
            if (transfer.done || transfer.requestor != notify.window || transfer.property != notify.atom)
                continue;
            if (!waitForMainThread())
                return;
            constexpr quint64 piece = 65536;
            const quint64 size = std::min(piece, offer_.generated - transfer.sent);
            put(transfer.requestor, transfer.property, atoms_["UTF8_STRING"], QByteArray(qsizetype(size), 'a'));
            transfer.sent += size;
            transfer.done = size == 0;
        }
    }

    Offer offer_;
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::map<std::string, xcb_atom_t> atoms_;
    std::vector<Transfer> transfers_;
    bool owns_ = false;
    std::shared_ptr<MainThreadTurns> turns_;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

class X11ClipboardReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = missingProgram(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is missing";
        server_ = std::make_unique<PrivateXServer>(QSize(640, 480));
        ASSERT_FALSE(server_->display().isEmpty()) << "Xvfb did not come up";
        display_ = server_->display().toLatin1();
        pasteboard_ = std::make_unique<ClipboardPasteboard>(QGuiApplication::clipboard(), display_, nullptr);
        EXPECT_EQ(pasteboard_->reader(), nullptr) << "nothing is read until asked";
        pasteboard_->setFollowing(true);
        ASSERT_NE(pasteboard_->reader(), nullptr);
        QObject::connect(pasteboard_.get(), &ClipboardPasteboard::changed, [this] { ++results_; });
        QObject::connect(pasteboard_.get(), &ClipboardPasteboard::changeSkipped, [this] { ++results_; });
        QSignalSpy watching(pasteboard_->reader(), &X11ClipboardReader::watching);
        ASSERT_TRUE(pasteboard_->reader()->isWatching() || watching.wait(30000));
        // How a change ends (read, or skipped for its size) must not depend on how busy the
        // machine is: only the cases of owners that never finish run at the real deadline.
        pasteboard_->reader()->setDeadlineMs(patientDeadlineMs);
    }

    static constexpr int patientDeadlineMs = 20000;

    // Another program copies `offer` and holds it from now on (the one before lets go once it
    // no longer owns the selection, which changes nothing).
    void copy(const Offer& offer)
    {
        resultsBefore_ = results_;
        auto owner = std::make_unique<SelectionOwner>(display_, offer, [this] { return results_; });
        owner_.swap(owner);
        ASSERT_TRUE(owner_->owns());
    }

    // The change of the last copy came to the main thread as one result, and every request of the
    // reader waited on the main thread's loop turning while that result had yet to come: the
    // reader waited for the owner on a thread of its own.
    void expectOneResultAfterTheMainThreadTurned()
    {
        EXPECT_EQ(results_, resultsBefore_ + 1) << "results of the change";
        const std::vector<int> seen = owner_->turnsSeen();
        EXPECT_FALSE(seen.empty()) << "the reader asked the owner nothing";
        for (std::size_t turn = 0; turn < seen.size(); ++turn)
            EXPECT_EQ(seen[turn], resultsBefore_)
                << "the main thread turned only after the change's result, at request " << turn;
    }

    // A copy as `copy` makes it; returns once it has been read.
    void copyAndRead(const Offer& offer)
    {
        const qint64 before = pasteboard_->changeCount();
        QSignalSpy changed(pasteboard_.get(), &ClipboardPasteboard::changed);
        ASSERT_NO_FATAL_FAILURE(copy(offer));
        ASSERT_TRUE(changed.wait(3 * patientDeadlineMs)) << "the copy was not read";
        EXPECT_EQ(pasteboard_->changeCount(), before + 1);
        expectOneResultAfterTheMainThreadTurned();
    }

    std::unique_ptr<PrivateXServer> server_;
    QByteArray display_;
    std::unique_ptr<ClipboardPasteboard> pasteboard_;
    std::unique_ptr<SelectionOwner> owner_;
    // The results of changes (read or skipped) the main thread has had, and their number before
    // the last copy.
    int results_ = 0;
    int resultsBefore_ = 0;
};

TEST_F(X11ClipboardReaderTest, ReadsTextAndHonoursThePasswordHint)
{
    ASSERT_NO_FATAL_FAILURE(copyAndRead({Hand::directly, "gr\xc3\xbc\xc3\x9f dich", {}}));
    EXPECT_EQ(pasteboard_->string(), QStringLiteral("gr\u00fc\u00df dich"));
    EXPECT_TRUE(pasteboard_->types().contains(QStringLiteral("text/plain")));
    EXPECT_FALSE(pasteboard_->types().contains(Pasteboard::concealedType));

    ASSERT_NO_FATAL_FAILURE(copyAndRead({Hand::directly, "hunter2", "secret"}));
    EXPECT_TRUE(pasteboard_->types().contains(Pasteboard::concealedType));
    EXPECT_EQ(pasteboard_->string(), std::nullopt) << "a password's text is never read";

    ASSERT_NO_FATAL_FAILURE(copyAndRead({Hand::directly, "plain", "other"}));
    EXPECT_FALSE(pasteboard_->types().contains(Pasteboard::concealedType));
    EXPECT_EQ(pasteboard_->string(), QStringLiteral("plain"));

    // A text sent in pieces, within the limit.
    const quint64 pieces = 200000;
    ASSERT_NO_FATAL_FAILURE(copyAndRead({Hand::incrementally, {}, {}, pieces, pieces}));
    EXPECT_EQ(pasteboard_->string(), QString(qsizetype(pieces), QLatin1Char('a')));

    // The program's own copy counts at once, without a round through the server.
    const qint64 before = pasteboard_->changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("own"));
    EXPECT_EQ(pasteboard_->changeCount(), before + 1);
    EXPECT_EQ(pasteboard_->string(), QStringLiteral("own"));
}

// Owners that never answer, stall or offer too much cost the main thread nothing: the main thread
// turns its loop while each holds the reader, the change is skipped (at its deadline, or at once by
// the announced size) with one result, and the next copy is read.
TEST_F(X11ClipboardReaderTest, HostileOwnersLeaveTheMainThreadFreeAndTheNextCopyIsRead)
{
    constexpr quint64 hundredMegabytes = 100ull * 1024 * 1024;
    const int realDeadlineMs = X11ClipboardReader::defaultDeadlineMs;
    const struct {
        const char* name;
        Offer offer;
        const char* reason;
        int deadlineMs;
    } cases[] = {
        {"never answers", {Hand::never, "x", {}}, "did not hand over its targets", realDeadlineMs},
        {"stalls in INCR", {Hand::stalling, "stalled text", {}}, "did not hand over its text", realDeadlineMs},
        {"announces 100 MB", {Hand::incrementally, {}, {}, hundredMegabytes, hundredMegabytes}, "text is over",
         patientDeadlineMs},
        {"sends 100 MB after announcing 16 bytes", {Hand::incrementally, {}, {}, 16, hundredMegabytes},
         "text is over", patientDeadlineMs},
        {"puts 4 MB at once", {Hand::directly, QByteArray(4 * 1024 * 1024, 'b'), {}}, "text is over",
         patientDeadlineMs},
    };
    for (const auto& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        QSignalSpy skipped(pasteboard_.get(), &ClipboardPasteboard::changeSkipped);
        const qint64 before = pasteboard_->changeCount();
        pasteboard_->reader()->setDeadlineMs(hostile.deadlineMs);
        ASSERT_NO_FATAL_FAILURE(copy(hostile.offer));
        ASSERT_TRUE(skipped.wait(3 * patientDeadlineMs)) << "the change was not skipped";
        EXPECT_TRUE(skipped.front().front().toString().contains(QLatin1String(hostile.reason)))
            << skipped.front().front().toString().toStdString();
        EXPECT_EQ(pasteboard_->changeCount(), before);
        expectOneResultAfterTheMainThreadTurned();
        pasteboard_->reader()->setDeadlineMs(patientDeadlineMs);
        // The hostile owner still holds on when the next copy comes.
        const QString good = QStringLiteral("next copy after ") + QLatin1String(hostile.name);
        ASSERT_NO_FATAL_FAILURE(copyAndRead({Hand::directly, good.toUtf8(), {}}));
        EXPECT_EQ(pasteboard_->string(), good);
    }
}

} // namespace
