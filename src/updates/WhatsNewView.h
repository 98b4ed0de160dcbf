#pragma once

#include "updates/PanelCard.h"
#include "updates/model/ReleaseNote.h"

#include <functional>
#include <utility>
#include <vector>

namespace pellorin {

class FlyoutScrollList;
class PanelButton;
class PanelText;

// One item of a release note: its symbol on an accent tile, the title and the detail, which
// wraps onto as many lines as it needs.
class WhatsNewRow final : public QWidget {
    Q_OBJECT

public:
    explicit WhatsNewRow(const ReleaseNote::Item& item, QWidget* parent = nullptr);

    const ReleaseNote::Item& item() const { return item_; }

private:
    ReleaseNote::Item item_;
};

// The What's New panel's content: the application's icon, "What's New" and the running
// version over the notes given (each under a heading with its version and month when there are
// two or more), scrolling in a 380-point list once they would stand taller, and "Continue".
// 440 points wide.
class WhatsNewView final : public PanelCard {
    Q_OBJECT

public:
    static constexpr double listHeightLimit = 380;

    WhatsNewView(std::vector<ReleaseNote> notes, const QString& runningVersion, std::function<void()> onClose,
                 QWidget* parent = nullptr);

    // 68 per item, 26 per note when there are two or more, 18 between notes.
    static double estimatedListHeight(const std::vector<ReleaseNote>& notes);

    const std::vector<ReleaseNote>& notes() const { return notes_; }
    // The scrolling list; null while the notes stand directly.
    FlyoutScrollList* scrollList() const { return scrollList_; }
    QList<PanelText*> headings() const { return headings_; }
    QList<WhatsNewRow*> rows() const { return rows_; }
    PanelButton* continueButton() const { return continue_; }

protected:
    bool event(QEvent* event) override;

private:
    std::vector<ReleaseNote> notes_;
    // The labels in the figure face with their sizes, set again when the face in the
    // environment changes (the view is made before it joins its panel's root).
    std::vector<std::pair<PanelText*, double>> figureLabels_;
    FlyoutScrollList* scrollList_ = nullptr;
    QList<PanelText*> headings_;
    QList<WhatsNewRow*> rows_;
    PanelButton* continue_;
};

} // namespace pellorin
