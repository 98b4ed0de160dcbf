#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pellorin {

// The hooks that arrived between two frames, reduced to the fewest that end the same way as
// all of them one by one. Hooks are requests for a state, not work: of the dock's reveal and
// hide, of the cover and its clearing, of the update preview and of the clipboard preview only
// the latest counts. Toggles of flyouts (one flyout open at a time; a toggle of one that is not on
// the dock does nothing, which the batch cannot know) reduce to a few whatever their number:
// what a run of toggles leaves open depends only on the order in which each flyout was toggled
// last and on how many times, odd or even, each was toggled between two of those last toggles.
// What is handed on keeps the order of the latest arrival of each.
class HookBatch {
public:
    struct Hook {
        QString name;
        std::optional<QString> object;

        bool operator==(const Hook&) const = default;
    };

    // Notes one hook; a name that is no hook is left out.
    void add(const QString& name, const std::optional<QString>& object);
    bool isEmpty() const;
    // The reduced hooks, in order, and an empty batch from then on.
    std::vector<Hook> take();

private:
    // The latest hook of a kind whose latest request wins, with the moment it came.
    struct Latest {
        std::optional<Hook> hook;
        quint64 order = 0;

        void set(Hook value, quint64 at);
    };
    // One toggle of a flyout, with the moment it came.
    struct Toggle {
        QString flyout;
        quint64 order = 0;
    };
    // The toggles reduced to the fewest that leave every flyout as they do, from any flyout open
    // and with any of them off the dock: at most a few per flyout named.
    static std::vector<Toggle> reducedToggles(const std::vector<Toggle>& toggles);

    quint64 next_ = 0;
    Latest dockShown_;
    Latest blur_;
    Latest update_;
    Latest preview_;
    std::vector<Toggle> toggles_;
};

} // namespace pellorin
