#include "app/HookBatch.h"

#include "platform/DistributedNotifications.h"
#include "store/model/FlyoutKind.h"

#include <QHash>

#include <algorithm>

namespace pellorin {

namespace {

// Toggles held before they are reduced in place.
constexpr std::size_t kTogglesKept = 256;

} // namespace

void HookBatch::Latest::set(Hook value, quint64 at)
{
    hook = std::move(value);
    order = at;
}

void HookBatch::add(const QString& name, const std::optional<QString>& object)
{
    const quint64 at = ++next_;
    Hook hook{name, object};
    if (name == DistributedNotifications::revealDock || name == DistributedNotifications::hideDock) {
        // Neither reads its object.
        dockShown_.set(Hook{name, std::nullopt}, at);
    } else if (name == DistributedNotifications::blur) {
        blur_.set(std::move(hook), at);
    } else if (name == DistributedNotifications::updateAvailable) {
        update_.set(std::move(hook), at);
    } else if (name == DistributedNotifications::clipboardPreview) {
        preview_.set(Hook{name, std::nullopt}, at);
    } else if (name == DistributedNotifications::openFlyout) {
        // A name that is no flyout does nothing, here as one by one.
        if (!object || !enumFromRaw<FlyoutKind>(object->toStdString()))
            return;
        toggles_.push_back(Toggle{*object, at});
        // Reduced now and then, so a flood holds no more than a few hundred.
        if (toggles_.size() >= kTogglesKept)
            toggles_ = reducedToggles(toggles_);
    }
}

std::vector<HookBatch::Toggle> HookBatch::reducedToggles(const std::vector<Toggle>& toggles)
{
    // With one flyout open at a time, what the toggles leave depends on the last flyout among
    // them that is on the dock, x: when another flyout on the dock was toggled before x's
    // toggles that follow it, x is open after an odd number of those and none after an even
    // one; otherwise x's toggles work on what was open before, and only their number, odd or
    // even, counts. Which flyouts are on the dock is not known here, so what is kept is, between
    // two consecutive last toggles of a flyout, how many times (odd or even) each flyout was
    // toggled: one toggle for odd, none for even, and the flyout whose last toggle ends the
    // stretch one or two (it is toggled there at least once).
    QHash<QString, std::size_t> last;
    for (std::size_t index = 0; index < toggles.size(); ++index)
        last.insert(toggles[index].flyout, index);
    std::vector<Toggle> kept;
    // In the stretch so far: each flyout's latest toggle and whether it was toggled an odd
    // number of times.
    std::vector<std::pair<Toggle, bool>> stretch;
    for (std::size_t index = 0; index < toggles.size(); ++index) {
        const Toggle& toggle = toggles[index];
        auto found = std::find_if(stretch.begin(), stretch.end(),
                                  [&](const auto& entry) { return entry.first.flyout == toggle.flyout; });
        if (found == stretch.end()) {
            stretch.emplace_back(toggle, true);
        } else {
            found->first.order = toggle.order;
            found->second = !found->second;
        }
        if (last.value(toggle.flyout) != index)
            continue;
        // The stretch ends with this flyout's last toggle.
        bool endsOdd = true;
        for (const auto& [latest, odd] : stretch) {
            if (latest.flyout == toggle.flyout)
                endsOdd = odd;
            else if (odd)
                kept.push_back(latest);
        }
        if (!endsOdd)
            kept.push_back(toggle);
        kept.push_back(toggle);
        stretch.clear();
    }
    return kept;
}

bool HookBatch::isEmpty() const
{
    return !dockShown_.hook && !blur_.hook && !update_.hook && !preview_.hook && toggles_.empty();
}

std::vector<HookBatch::Hook> HookBatch::take()
{
    std::vector<std::pair<quint64, Hook>> ordered;
    for (Latest* latest : {&dockShown_, &blur_, &update_, &preview_}) {
        if (latest->hook)
            ordered.emplace_back(latest->order, std::move(*latest->hook));
        *latest = Latest{};
    }
    for (const Toggle& toggle : reducedToggles(toggles_))
        ordered.emplace_back(toggle.order, Hook{QString(DistributedNotifications::openFlyout), toggle.flyout});
    toggles_.clear();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Hook> result;
    result.reserve(ordered.size());
    for (auto& [order, hook] : ordered)
        result.push_back(std::move(hook));
    return result;
}

} // namespace pellorin
