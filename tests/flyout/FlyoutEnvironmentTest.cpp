#include "dock/ViewEnvironment.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutKit.h"

#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// A view as wide as 100 flyout points, which hears of its environment's changes.
class WideView final : public kit::EnvironmentSized<QWidget> {
public:
    using EnvironmentSized::EnvironmentSized;
    QSize sizeHint() const override { return {static_cast<int>(kit::scaled(this, 100)), 10}; }
    int changes = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == ViewEnvironment::ChangeEvent::eventType())
            ++changes;
        return EnvironmentSized::event(event);
    }
};

} // namespace

// A flyout reads its look and size once, does nothing while they stay, and on a move under a
// root of another size has every view inside read it afresh.
TEST(FlyoutEnvironment, AFlyoutMovedUnderAnotherSizeRetellsItsViews)
{
    QWidget regular;
    QWidget wide;
    ViewEnvironment::setFlyoutSize(&regular, FlyoutSize::regular);
    ViewEnvironment::setFlyoutSize(&wide, FlyoutSize::wide);
    auto* flyout = new QWidget(&regular);
    auto* column = new QVBoxLayout(flyout);
    column->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(flyout);
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    auto* view = new WideView(inner);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    innerColumn->addWidget(view, 0, Qt::AlignLeft);
    column->addWidget(inner, 0, Qt::AlignLeft);

    kit::SeenEnvironment seen;
    EXPECT_EQ(kit::followEnvironment(flyout, seen), kit::EnvironmentTurn::first);
    EXPECT_EQ(kit::followEnvironment(flyout, seen), kit::EnvironmentTurn::same);
    EXPECT_EQ(view->changes, 0);
    kit::settleLayouts(flyout);
    const int regularWidth = view->width();
    EXPECT_EQ(regularWidth, static_cast<int>(kit::scaled(flyout, 100)));

    flyout->setParent(&wide);
    EXPECT_EQ(kit::followEnvironment(flyout, seen), kit::EnvironmentTurn::changed);
    EXPECT_EQ(view->changes, 1);
    EXPECT_EQ(seen, std::pair(DockTheme::dark, FlyoutSize::wide));
    EXPECT_GT(view->sizeHint().width(), regularWidth);
    EXPECT_EQ(kit::followEnvironment(flyout, seen), kit::EnvironmentTurn::same);
}
