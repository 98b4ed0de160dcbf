#pragma once

#include "features/notes/model/Note.h"
#include "flyout/FlyoutKit.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCard;
class FlyoutComposer;
class FlyoutComposerBar;
class FlyoutHeader;
class FlyoutLazyColumn;
class FlyoutScrollList;
class NoteRow;

// The flyout of the notes card: the title with the number of notes, every note edited in
// place (the oldest at the top, the newest just above the composer; from five notes on in a
// scrolling list that opens at its end), and the composer that adds a note. Every change is a
// store operation; the flyout keeps only the composer's drafts. The notes stand in a lazy
// column: rows are made only for the notes in view, follow their note by id while it stays in
// view and are updated in place (a row being typed in is kept). needsRelayout() asks the
// flyout's controller to measure it again.
class NotesFlyout final : public QWidget {
    Q_OBJECT
public:
    explicit NotesFlyout(AppStore& store, QWidget* parent = nullptr);
    ~NotesFlyout() override;

    // Reads the store again; the flyout does so on every change the store publishes.
    void refresh();
    // Adds the composer's draft (nothing for a blank draft).
    void submit();

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutComposer* composer() const { return composer_; }
    // The scrolling list while there are five notes or more.
    FlyoutScrollList* scrollList() const { return scroll_; }
    // The rows made (those in view or near it, and one being typed in), top to bottom.
    std::vector<NoteRow*> rows() const;
    NoteRow* row(const QUuid& id) const;
    // Whether notes are still being measured after the opening (their heights estimated so far).
    bool isMeasuring() const;

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    // A note's row height at a width, kept until the text, the description or the width changes.
    struct MeasuredHeight {
        QString text;
        bool hasDetail = false;
        int width = -1;
        double height = 0;
    };

    void applyMetrics();
    void setScrolling(bool scrolling, bool rebuild = false);
    void bodyResized();
    void followEnvironment();
    QWidget* makeRow(QWidget* parent);
    void bindRow(QWidget* made, std::size_t index);
    void pushItems(Date now);
    // The note at `index` (as listed) was edited in place: only its height is looked at again.
    // False when the column does not list the notes as the store holds them.
    bool pushEdit(std::size_t index, Date now);
    // The row height of a note: as measured before, else measured now with `measure`, else
    // estimated (and `estimated` set).
    double heightOf(const Note& note, int width, Date now, bool measure, bool& estimated);
    double estimateOf(const Note& note, int width, Date now);
    // Measures the next notes that were only estimated, within one slice, and hands the
    // column their heights, keeping what is in view where it is. The next slice comes a frame
    // later: the main thread is free between slices for input and frames.
    void measureSlice();
    int rowWidth() const;

    AppStore& store_;
    bool refreshing_ = false;
    // The store's notes revision and the row width the column was last given the notes at.
    struct Pushed {
        std::uint64_t notes = 0;
        int width = -1;
    };
    std::optional<Pushed> pushed_;
    kit::SeenEnvironment environment_;
    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    FlyoutHeader* header_;
    FlyoutLazyColumn* column_ = nullptr;
    FlyoutScrollList* scroll_ = nullptr;
    FlyoutComposerBar* composerBar_;
    FlyoutComposer* composer_;
    // Measures the notes out of view; never shown.
    NoteRow* probe_ = nullptr;
    // The store's notes as listed, oldest first (the stored order reversed), read in place.
    const Note& shownNote(std::size_t index) const;
    std::size_t shownCount() const;
    // What the column was last given.
    std::vector<QUuid> order_;
    std::vector<double> heights_;
    QHash<QUuid, MeasuredHeight> measured_;
    // Estimated row heights at a width: one line, and one line with a description line.
    int estimateWidth_ = -1;
    double estimatePlain_ = 0;
    double estimateDetailed_ = 0;
    std::vector<char> estimated_; // per shown note: its height is an estimate so far
    std::size_t measureNext_ = 0;
    QTimer measureTimer_;
    // The note each made row shows; its actions read it when they run.
    std::map<QWidget*, std::shared_ptr<QUuid>> bound_;
};

} // namespace pellorin
