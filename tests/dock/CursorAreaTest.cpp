/*
 * Checks that a CursorArea puts its cursor on the widget it is made on, and takes it off while it
 * is disabled or while the widget is inside a preview. The tests drive the area through
 * setEnabled, setCursor, the preview flag on an ancestor and a change of parent, then read the
 * outcome with ownCursor. The last test clicks the widget to show that mouse events still get
 * through.
 */
#include "dock/CursorArea.h"

#include "dock/ViewEnvironment.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// The cursor a widget sets itself, or none when it shows its parent's.
std::optional<Qt::CursorShape> ownCursor(const QWidget& widget)
{
    // QWidget::cursor() falls back to the parent's cursor, so the shape alone can't tell an own
    // cursor from an inherited one; the attribute can.
    if (!widget.testAttribute(Qt::WA_SetCursor))
        return std::nullopt;
    return widget.cursor().shape();
}

} // namespace

TEST(CursorArea, ShowsItsCursorWhileEnabled)
{
    QWidget panel;
    panel.setCursor(Qt::CrossCursor);
    auto* button = new QWidget(&panel);
    auto* area = new CursorArea(button, Qt::PointingHandCursor);
    EXPECT_EQ(ownCursor(*button), Qt::PointingHandCursor);

    area->setEnabled(false);
    EXPECT_EQ(ownCursor(*button), std::nullopt);
    EXPECT_EQ(button->cursor().shape(), Qt::CrossCursor) << "the panel's cursor shows through";

    // A cursor set while disabled is held back, then shown by the next setEnabled(true).
    area->setCursor(Qt::IBeamCursor);
    EXPECT_EQ(ownCursor(*button), std::nullopt);
    area->setEnabled(true);
    EXPECT_EQ(ownCursor(*button), Qt::IBeamCursor);

    auto* disabledFromTheStart = new QWidget(&panel);
    new CursorArea(disabledFromTheStart, Qt::PointingHandCursor, false);
    EXPECT_EQ(ownCursor(*disabledFromTheStart), std::nullopt);
}

TEST(CursorArea, DoesNothingOnPreviews)
{
    QWidget gallery;
    auto* card = new QWidget(&gallery);
    auto* button = new QWidget(card);
    new CursorArea(button, Qt::PointingHandCursor);

    ViewEnvironment::setWidgetPreview(card, true);
    EXPECT_EQ(ownCursor(*button), std::nullopt);
    ViewEnvironment::setWidgetPreview(card, false);
    EXPECT_EQ(ownCursor(*button), Qt::PointingHandCursor);

    // Made live, then moved into a preview.
    QWidget live;
    auto* moving = new QWidget(&live);
    new CursorArea(moving, Qt::PointingHandCursor);
    // The card is a preview again before the move, so only the change of parent can take the
    // cursor away.
    ViewEnvironment::setWidgetPreview(card, true);
    moving->setParent(card);
    EXPECT_EQ(ownCursor(*moving), std::nullopt);
}

TEST(CursorArea, ClicksStillReachTheWidget)
{
    QWidget panel;
    auto* button = new QPushButton(QStringLiteral("Go"), &panel);
    button->setGeometry(0, 0, 80, 30);
    new CursorArea(button, Qt::PointingHandCursor);
    panel.resize(100, 50);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}
