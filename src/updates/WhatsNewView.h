#pragma once

#include "updates/PanelCard.h"
#include "updates/WhatsNewLines.h"
#include "updates/model/ReleaseNote.h"

#include <QFont>

#include <functional>
#include <utility>
#include <vector>

namespace pellorin {

class FlyoutLazyColumn;
class FlyoutScrollList;
class PanelButton;
class PanelText;

// The What's New panel's content: the application's icon, "What's New" and the running
// version over the notes given (each under a heading with its version and month when there are
// two or more), scrolling in a 380-point list once they would stand taller, and "Continue".
// 440 points wide. The notes' lines are made only where the list shows them; each line's
// height is measured once for the list's width (and again when the figure face changes).
class WhatsNewView final : public PanelCard {
    Q_OBJECT

public:
    static constexpr double listHeightLimit = 380;

    WhatsNewView(std::vector<ReleaseNote> notes, const QString& runningVersion, std::function<void()> onClose,
                 QWidget* parent = nullptr);

    // 68 per item, 26 per note when there are two or more, 18 between notes.
    static double estimatedListHeight(const std::vector<ReleaseNote>& notes);

    const std::vector<ReleaseNote>& notes() const { return notes_; }
    // The notes' lines, headings and items, in order.
    const std::vector<WhatsNewLine>& lines() const { return lines_; }
    // The column of the lines, in the scrolling list or standing directly.
    FlyoutLazyColumn* list() const { return list_; }
    // The scrolling list; null while the notes stand directly.
    FlyoutScrollList* scrollList() const { return scrollList_; }
    // The version numbers of the headings made now, and the rows made now, in order.
    QList<PanelText*> headings() const;
    QList<WhatsNewRow*> rows() const;
    PanelButton* continueButton() const { return continue_; }

protected:
    bool event(QEvent* event) override;

private:
    std::vector<double> measuredHeights();

    std::vector<ReleaseNote> notes_;
    std::vector<WhatsNewLine> lines_;
    // The headings' figure face as the environment gives it.
    QFont figures_;
    // The running version's label, in the figure face.
    PanelText* version_ = nullptr;
    FlyoutLazyColumn* list_ = nullptr;
    // A line never shown, bound to each line in turn to measure it.
    WhatsNewLineView* measure_ = nullptr;
    FlyoutScrollList* scrollList_ = nullptr;
    PanelButton* continue_ = nullptr;
};

} // namespace pellorin
