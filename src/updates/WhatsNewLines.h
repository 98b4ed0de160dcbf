#pragma once

#include "updates/model/ReleaseNote.h"

#include <QFont>
#include <QWidget>

#include <cstddef>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class PanelText;
class WhatsNewSymbolTile;

// One item of a release note: its symbol on an accent tile, the title and the detail, which
// wraps onto as many lines as it needs.
class WhatsNewRow final : public QWidget {
    Q_OBJECT

public:
    explicit WhatsNewRow(const ReleaseNote::Item& item, QWidget* parent = nullptr);

    const ReleaseNote::Item& item() const { return item_; }
    // Shows another item in the same widgets.
    void setItem(const ReleaseNote::Item& item);
    // The height the row's layout gives it at `width`: the tile, or the title and the detail
    // wrapped beside it, whichever is taller.
    int heightFor(int width) const;

private:
    ReleaseNote::Item item_;
    WhatsNewSymbolTile* tile_;
    PanelText* title_;
    PanelText* detail_;
};

// A note's heading over its items: the version in the figure face, the month, and a hairline
// to the end of the line.
class WhatsNewHeading final : public QWidget {
    Q_OBJECT

public:
    WhatsNewHeading(const ReleaseNote& note, const QFont& figures, QWidget* parent = nullptr);

    PanelText* number() const { return number_; }
    void setNote(const ReleaseNote& note);
    void setFigureFont(const QFont& figures);
    // The height its layout gives it: its taller text.
    int heightFor() const;

private:
    PanelText* number_;
    PanelText* month_;
    QWidget* rule_;
};

// The lines of the notes' list, in order: each note's heading (when there are two or more
// notes), then its items. `above` and `below` are the room a line keeps from its neighbours:
// 12 points between the lines of a note, 18 between notes, 2 at either end of the list.
struct WhatsNewLine {
    std::size_t note = 0;
    // The item's index in its note; none for the note's heading.
    int item = -1;
    int above = 0;
    int below = 0;

    bool isHeading() const { return item < 0; }
    bool operator==(const WhatsNewLine&) const = default;

    static std::vector<WhatsNewLine> of(const std::vector<ReleaseNote>& notes);
};

// A line of the list in its place: a heading or an item's row, with its room above and below.
// It keeps its widgets when bound to another line.
class WhatsNewLineView final : public QWidget {
    Q_OBJECT

public:
    explicit WhatsNewLineView(QWidget* parent = nullptr);

    void bind(const std::vector<ReleaseNote>& notes, const WhatsNewLine& line, const QFont& figures);
    void setFigureFont(const QFont& figures);
    // The line's whole height at `width`, its room included.
    int heightFor(int width) const;

    // The row or the heading shown; null for the other kind.
    WhatsNewRow* row() const;
    WhatsNewHeading* heading() const;

private:
    QVBoxLayout* layout_;
    WhatsNewLine line_;
    WhatsNewRow* row_ = nullptr;
    WhatsNewHeading* heading_ = nullptr;
};

} // namespace pellorin
