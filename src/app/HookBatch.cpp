#include "app/HookBatch.h"

#include "platform/DistributedNotifications.h"
#include "store/model/FlyoutKind.h"

#include <algorithm>

namespace pellorin {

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
        if (!toggles_.empty() && toggles_.back().flyout == *object) {
            // A third toggle in a row undoes the second: the run counts one or two.
            ToggleRun& run = toggles_.back();
            run.count = run.count == 2 ? 1 : run.count + 1;
            run.order = at;
        } else {
            toggles_.push_back(ToggleRun{*object, 1, at});
        }
    }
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
    for (const ToggleRun& run : toggles_) {
        for (int n = 0; n < run.count; ++n)
            ordered.emplace_back(run.order, Hook{QString(DistributedNotifications::openFlyout), run.flyout});
    }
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
