#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pellorin {

// The hooks that arrived between two frames, reduced to the fewest that end the same way as
// all of them one by one. Hooks are requests for a state, not work: of the dock's reveal and
// hide, of the cover and its clearing, of the update preview and of the clipboard preview only
// the latest counts; a run of toggles of one flyout counts by its parity (three toggles of a
// flyout end as one does, whatever else is open). What is handed on keeps the order of the
// latest arrival of each.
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
    // Consecutive toggles of one flyout: one or two of them.
    struct ToggleRun {
        QString flyout;
        int count = 0;
        quint64 order = 0;
    };

    quint64 next_ = 0;
    Latest dockShown_;
    Latest blur_;
    Latest update_;
    Latest preview_;
    std::vector<ToggleRun> toggles_;
};

} // namespace pellorin
