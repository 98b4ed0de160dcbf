#pragma once

#include <QAbstractButton>

namespace pellorin {

// Where no sticky is open: a dashed placeholder of the sheet's size with a plus and "New
// sticky"; a click adds a sticky.
class StickyEmptySheet final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StickyEmptySheet(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hovered_ = false;
};

// The small "New" button under the sheet layout's list and the wall; a click adds a sticky.
class StickyNewButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StickyNewButton(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace pellorin
