#pragma once

#include "store/model/DockTheme.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace pellorin {

class StickySwatch;

// A row of round paper swatches: first, with showsTheme, "Follow the dock's look" (the paper
// -1 gives under the dock's look, with a palette mark), then the nine papers in index order.
// A click reports the swatch's colour index (-1 for the first); the row marks `selected`: -1
// marks the first swatch, any other value the paper it wraps to (12 marks Green, -2 Grey).
class StickySwatches final : public QWidget {
    Q_OBJECT
public:
    StickySwatches(std::int64_t selected, std::function<void(std::int64_t)> onPick, double size, bool showsHand,
                   const QColor& ink, bool showsTheme, QWidget* parent = nullptr);

    std::int64_t selected() const { return selected_; }
    // Moves the mark to the new choice on a spring.
    void setSelected(std::int64_t selected);
    void setInk(const QColor& ink);
    // A new diameter for every swatch.
    void setSize(double size);
    double swatchSize() const { return size_; }
    // How far the hover shadows spread past the swatches on every side (enough for swatches up
    // to 15 points across): the row's size hint includes it, and hosts lay the row out through
    // an OverhangItem of it.
    static constexpr int overhang() { return 8; }

    // The swatches in order, for tests and hosts.
    int count() const { return static_cast<int>(swatches_.size()); }
    QString label(int position) const;
    bool isMarked(int position) const;
    bool isHovered(int position) const;
    // The scale the swatch is drawn at now.
    double scale(int position) const;
    QRect swatchGeometry(int position) const;
    QColor discColour(int position) const;
    bool hasMark(int position) const;
    QColor markColour(int position) const;
    // Clicks the swatch at `position`, as a click on it would.
    void pick(int position);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild(bool animated);
    void layOut();
    double spacing() const;

    std::int64_t selected_;
    std::function<void(std::int64_t)> onPick_;
    double size_;
    bool showsHand_;
    QColor ink_;
    bool showsTheme_;
    std::vector<StickySwatch*> swatches_;
    std::vector<std::int64_t> indices_;
};

} // namespace pellorin
