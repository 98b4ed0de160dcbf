#pragma once

#include "dock/DockCardView.h"
#include "features/notes/model/Note.h"

#include <QUuid>

#include <functional>
#include <vector>

namespace pellorin {

class AppStore;
class MarqueeText;
class TimerPill;

// One line of the notes card: a ringed marker and the note's first line, scrolling when it
// is too long; a dashed rule under it unless it is the last line. Lengths in card points.
class NotesCardRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double rowWidth = 156.674;
    static constexpr double rowHeight = 32;

    NotesCardRow(const QString& text, bool isLast, bool dimmed, QWidget* parent = nullptr);

    void setInputs(const QString& text, bool isLast, bool dimmed);
    QString text() const { return text_; }
    bool isLast() const { return isLast_; }
    bool isDimmed() const { return dimmed_; }
    MarqueeText* label() const { return label_; }

    // Places the row with its top-left corner at `origin`, in card points from the parent.
    void place(QPointF origin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool isLast_;
    bool dimmed_;
    MarqueeText* label_;
};

// The notes card: a pill with the title "Notes", then the first lines of the three newest
// notes (newest at the top), or a dimmed "No notes yet". It reads the store at every change;
// a click or right click runs the tap action (the dock opens the notes flyout with it).
class NotesWidget final : public DockCardView {
    Q_OBJECT
public:
    NotesWidget(AppStore& store, std::function<void()> onTap, QWidget* parent = nullptr);

    // The rows shown, top to bottom.
    std::vector<NotesCardRow*> rows() const;
    TimerPill* titlePill() const { return pill_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layOut();

    AppStore& store_;
    std::function<void()> onTap_;
    TimerPill* pill_;
    std::vector<std::pair<QUuid, NotesCardRow*>> rows_;
};

} // namespace pellorin
