/*
 * Puts the outcome of a check into words for Settings, says whether it is a warning, and can
 * announce a pretend update. The two status functions depend only on the outcome passed in.
 */
#include "base/VisibleText.h"
#include "store/DebugLog.h"
#include "updates/Updater.h"
#include "updates/model/ReleaseNote.h"

namespace pellorin {

std::optional<QString> Updater::statusText(const Outcome& outcome)
{
    using Kind = Outcome::Kind;
    switch (outcome.kind) {
    case Kind::idle:
        return std::nullopt;
    case Kind::checking:
        return tr("Checking\u2026");
    case Kind::upToDate:
        return tr("Pellorin is up to date.");
    case Kind::found:
        return tr("Version %1 is on its way and will install itself.").arg(outcome.text);
    case Kind::required:
        return tr("Version %1 is required. Install it from the card on the dock.").arg(outcome.text);
    case Kind::failed:
        // For a failure the text is already the whole sentence, not a version to fill in.
        return outcome.text;
    case Kind::unreachable:
        return tr("Couldn't reach the update server. Pellorin will try again on its own \u2014 nothing is wrong "
                  "with this copy.");
    }
    return std::nullopt;
}

bool Updater::statusIsWarning(const Outcome& outcome)
{
    using Kind = Outcome::Kind;
    return outcome.kind == Kind::required || outcome.kind == Kind::failed || outcome.kind == Kind::unreachable;
}

// Goes straight to setAvailable(), past found_ and declined_, so it needs no engine and shows even
// a build that was put off. The outcome stays as it was.
void Updater::previewAvailableUpdate(const QString& version, const QString& build)
{
    if (!debugLogEnabled())
        return;
    QStringList titles;
    // front() needs at least one note; without notes the update has no highlights.
    if (!ReleaseNote::all().empty()) {
        for (const ReleaseNote::Item& item : ReleaseNote::all().front().items)
            titles.append(item.title);
    }
    // The version comes from the hook's caller: shown with its control characters visible.
    setAvailable(AvailableUpdate{visibleLine(version), build, titles});
}

} // namespace pellorin
