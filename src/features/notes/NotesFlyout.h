#pragma once

#include "features/notes/model/Note.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCard;
class FlyoutComposerBar;
class FlyoutHeader;
class FlyoutScrollList;
class NoteComposer;
class NoteRow;

// The flyout of the notes card: the title with the number of notes, every note edited in
// place (the oldest at the top, the newest just above the composer; from five notes on in a
// scrolling list that opens at its end), and the composer that adds a note. Every change is a
// store operation; the flyout keeps only the composer's drafts. Rows follow the notes by id and
// are updated in place. needsRelayout() asks the flyout's controller to measure it again.
class NotesFlyout final : public QWidget {
    Q_OBJECT
public:
    explicit NotesFlyout(AppStore& store, QWidget* parent = nullptr);

    // Reads the store again; the flyout does so on every change the store publishes.
    void refresh();
    // Adds the composer's draft (nothing for a blank draft).
    void submit();

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    NoteComposer* composer() const { return composer_; }
    // The scrolling list while there are five notes or more.
    FlyoutScrollList* scrollList() const { return scroll_; }
    // The rows, top to bottom.
    std::vector<NoteRow*> rows() const;
    NoteRow* row(const QUuid& id) const;

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    void applyMetrics();
    void setScrolling(bool scrolling, bool rebuild = false);
    void bodyResized();
    void followEnvironment();
    NoteRow* makeRow(const Note& note);

    AppStore& store_;
    bool refreshing_ = false;
    std::optional<std::pair<DockTheme, FlyoutSize>> environment_;
    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    FlyoutHeader* header_;
    QWidget* column_ = nullptr;
    QVBoxLayout* columnLayout_ = nullptr;
    FlyoutScrollList* scroll_ = nullptr;
    FlyoutComposerBar* composerBar_;
    NoteComposer* composer_;
    std::map<QUuid, NoteRow*> rows_;
    std::vector<QUuid> order_;
};

} // namespace pellorin
