#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

namespace pellorin {

// The content of a flyout's card: it calls `hintChanged` whenever its layout settles on a new
// size hint, so the flyout can ask its panel for a new layout.
class FlyoutBody final : public QWidget {
public:
    explicit FlyoutBody(std::function<void()> hintChanged, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    std::function<void()> hintChanged_;
    QSize last_;
};

} // namespace pellorin
