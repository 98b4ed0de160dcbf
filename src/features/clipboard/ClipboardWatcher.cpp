/*
 * Decides which pasteboard copies enter the clipboard history and keeps that history in memory.
 * bind() ties watching to the store's state through setWatching(), which starts or stops the poll,
 * and the poll calls tick(). On a new change count tick() checks the copy's marks, formats, length
 * and wording before record() builds the next list. setWatching(), tick() and copy() share the
 * last change count and bring it up to date, so that one pasteboard state is not taken twice.
 * Changes to the list go through publish(), which swaps it and then signals.
 */
#include "features/clipboard/ClipboardWatcher.h"

#include "flyout/CursorToast.h"
#include "platform/ClipboardPasteboard.h"
#include "platform/Pasteboard.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"
#include "store/coding/TextLines.h"
#include "store/model/AppState.h"
#include "store/model/DockCard.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace pellorin {

namespace {

// Copies from these programs carry their own formats beside the text; none is kept.
constexpr std::array<const char*, 13> kAppTypePrefixes = {
    "com.figma",        "com.bohemiancoding", "com.adobe",        "com.sketch",      "com.apple.finder",
    "com.microsoft",    "com.apple.iwork",    "com.apple.keynote", "com.apple.pages", "com.apple.numbers",
    "com.framer",       "com.linear",         "com.notion",
};

// Labels gathered from a window: clock times, percentages, amounts, short numbers, AM and PM,
// weekdays and dates.
const std::vector<QRegularExpression>& interfacePatterns()
{
    // Compiled once, on the first call, because readsAsInterface() tries the patterns on line
    // after line.
    static const std::vector<QRegularExpression> patterns = [] {
        const char* sources[] = {
            "^[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?$",
            "^[0-9]{1,3}%$",
            "^[$\u00A3\u20AC\u00A5][0-9][0-9.,]*[KMB]?$",
            "^[0-9]{1,4}([.,][0-9]+)?$",
            "^(AM|PM|am|pm)$",
            "^(Mon|Tue|Wed|Thu|Fri|Sat|Sun)[a-z]*( [0-9]{1,2})?( [A-Z][a-z]{2})?$",
            "^[0-9]{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*$",
        };
        std::vector<QRegularExpression> compiled;
        for (const char* source : sources) {
            QRegularExpression pattern(QString::fromUtf8(source));
            // A pattern that does not compile is left out and the others still work.
            if (pattern.isValid())
                compiled.push_back(std::move(pattern));
        }
        return compiled;
    }();
    return patterns;
}

bool isNonTextType(const QString& type)
{
    return type.startsWith(QLatin1String("image/"), Qt::CaseInsensitive)
        || type.compare(QLatin1String("application/pdf"), Qt::CaseInsensitive) == 0
        || type == Pasteboard::fileUrlType || type == Pasteboard::fileOperationType;
}

void showCopiedToast(const ClipboardWatcher::Toast& toast, ClipKind kind)
{
    if (toast)
        toast(QCoreApplication::translate("ClipboardWatcher", "Copied"), symbolName(kind));
}

} // namespace

ClipboardWatcher::ClipboardWatcher(Pasteboard& pasteboard, std::function<Date()> clock, Toast toast, QObject* parent)
    : QObject(parent)
    , pasteboard_(pasteboard)
    , clock_(std::move(clock))
    , toast_(std::move(toast))
    , poll_(pollIntervalMs, [this] { tick(); })
    , lastChangeCount_(pasteboard.changeCount())
{
}

ClipboardWatcher::~ClipboardWatcher() = default;

ClipboardWatcher& ClipboardWatcher::shared()
{
    // Parented to qApp, which has to exist before the first call to become the owner.
    static auto* watcher = new ClipboardWatcher(
        ClipboardPasteboard::shared(), &Date::now,
        [](const QString& text, const QString& symbol) { CursorToast::shared().show(text, symbol); }, qApp);
    return *watcher;
}

bool ClipboardWatcher::wantsWatching(const AppState& state)
{
    const std::vector<DockCard> cards = state.appearance.visibleCards();
    return state.clipboard.remembers && std::find(cards.begin(), cards.end(), DockCard::clipboard) != cards.end();
}

void ClipboardWatcher::bind(AppStore& store)
{
    // The first store stays; a later call does nothing, so two stores can't give the poll
    // conflicting orders.
    if (store_)
        return;
    store_ = &store;
    const auto follow = [this](bool wanted) {
        // Queued on this watcher, so a call still waiting is dropped if the watcher is destroyed.
        // Waiting calls run in the order they were posted and the last one decides.
        QMetaObject::invokeMethod(this, [this, wanted] { setWatching(wanted); }, Qt::QueuedConnection);
    };
    follow(wantsWatching(store.state()));
    followState(store, this, &ClipboardWatcher::wantsWatching, follow);
}

void ClipboardWatcher::setWatching(bool on)
{
    // Stopped in both cases, so a repeated setWatching(true) restarts the poll with a fresh change
    // count, while watchingChanged() stays silent.
    poll_.stop();
    const bool changed = watching_ != on;
    watching_ = on;
    if (on) {
        // Whatever is on the pasteboard now was copied before: it is never kept.
        lastChangeCount_ = pasteboard_.changeCount();
        poll_.start();
        // Logged once copies made from now on are seen.
        pasteboard_.setFollowing(true, [] { debugLog(QStringLiteral("clipboard watching")); });
    } else {
        pasteboard_.setFollowing(false);
        // An empty history is not published again, so switching off twice sends no second
        // clipsChanged().
        if (!clips_.empty())
            publish({});
    }
    if (changed)
        emit watchingChanged(on);
}

void ClipboardWatcher::tick()
{
    if (pasteboard_.changeCount() == lastChangeCount_)
        return;
    // Taken before the checks, so a copy refused below is not tested again at the next poll.
    lastChangeCount_ = pasteboard_.changeCount();

    const QStringList types = pasteboard_.types();
    // The marks are checked first: a concealed or transient copy is dropped before its text is
    // read.
    if (types.contains(Pasteboard::concealedType) || types.contains(Pasteboard::transientType)) {
        debugLog(QStringLiteral("copy ignored, concealed or transient"));
        return;
    }
    if (!isTextOnly(types)) {
        debugLog(QStringLiteral("copy ignored, not text: ") + types.join(QLatin1Char(',')));
        return;
    }
    const std::optional<QString> text = pasteboard_.string();
    if (!text)
        return;
    if (text->size() > maxTextLength) {
        debugLog(QStringLiteral("copy ignored, too long"));
        return;
    }
    if (readsAsInterface(*text)) {
        debugLog(QStringLiteral("copy ignored, reads as an interface"));
        return;
    }
    record(*text);
    showCopiedToast(toast_, Clip::kindOf(*text));
}

void ClipboardWatcher::record(const QString& text)
{
    if (trimmedWhitespaceAndNewlines(text).isEmpty())
        return;
    // The new text goes in front under a new id and time, and an equal older text is skipped, so
    // copying it again moves it to the front. With 25 clips and a new text the loop takes 24 and
    // stops, and the oldest falls out; if the text was already among the 25, the other 24 all
    // stay.
    std::vector<Clip> next;
    next.reserve(std::min<std::size_t>(clips_.size() + 1, limit));
    next.emplace_back(QUuid::createUuid(), text, clock_());
    for (const Clip& clip : clips_) {
        if (next.size() == static_cast<std::size_t>(limit))
            break;
        if (clip.text() != text)
            next.push_back(clip);
    }
    publish(std::move(next));
}

void ClipboardWatcher::copy(const Clip& clip)
{
    pasteboard_.writeString(clip.text());
    // Read after the write, so that the next tick() takes this write as already seen and the
    // history keeps its order.
    lastChangeCount_ = pasteboard_.changeCount();
    showCopiedToast(toast_, clip.kind());
}

void ClipboardWatcher::forget(const QUuid& id)
{
    std::vector<Clip> next = clips_;
    // An id that is not in the history removes nothing and publishes nothing.
    const auto removed = std::erase_if(next, [&id](const Clip& clip) { return clip.id() == id; });
    if (removed > 0)
        publish(std::move(next));
}

void ClipboardWatcher::clear()
{
    publish({});
}

const Clip* ClipboardWatcher::clip(const QUuid& id) const
{
    // The pointer leads into clips_ and holds only until publish() replaces the vector; null means
    // no clip has this id.
    const auto it = std::find_if(clips_.begin(), clips_.end(), [&id](const Clip& c) { return c.id() == id; });
    return it == clips_.end() ? nullptr : &*it;
}

bool ClipboardWatcher::isTextOnly(const QStringList& types)
{
    // One refused format refuses the whole copy, even with plain text beside it. An empty list
    // passes.
    for (const QString& type : types) {
        if (isNonTextType(type))
            return false;
        const QString lower = type.toLower();
        for (const char* prefix : kAppTypePrefixes) {
            if (lower.startsWith(QLatin1String(prefix)))
                return false;
        }
    }
    return true;
}

bool ClipboardWatcher::readsAsInterface(const QString& text)
{
    qsizetype lines = 0;
    qsizetype matching = 0;
    for (QStringView piece : splitLines(text)) {
        const QString line = trimmedBlanks(piece);
        if (line.isEmpty())
            continue;
        ++lines;
        for (const QRegularExpression& pattern : interfacePatterns()) {
            if (pattern.match(line).hasMatch()) {
                ++matching;
                break;
            }
        }
    }
    // Blank lines count on neither side. With 3 matches, 7 lines give about 0.43 and read as an
    // interface, while 8 lines give 0.375 and are kept; 3 lines are too few even if all of them
    // match.
    if (lines < 4 || matching < 3)
        return false;
    return static_cast<double>(matching) / static_cast<double>(lines) >= 0.4;
}

void ClipboardWatcher::publish(std::vector<Clip> clips)
{
    // The new list is in place before the signal goes out, so a slot that calls clips() reads the
    // new one.
    clips_ = std::move(clips);
    debugLog(QStringLiteral("clipboard clips=%1").arg(clips_.size()));
    emit clipsChanged();
}

} // namespace pellorin
