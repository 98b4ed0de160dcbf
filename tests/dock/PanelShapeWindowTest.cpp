// What each panel class shows of itself on a plain X11 desktop: without a compositor only
// the bodies its content paints and declares (PanelOutline) stand on the screen, with the
// look's neutral backdrop under translucent fills; margins, gaps and the corners outside a
// rounded outline show the window below. A compositor that starts or stops while the
// panels are up is followed without showing them again.
//
// Runs in a child on an X server of its own with openbox (see support/PrivateDisplay.h).

#include "dock/CalloutPanel.h"
#include "dock/DockNotch.h"
#include "dock/DockPanel.h"
#include "dock/DockPalette.h"
#include "dock/FlyoutPanel.h"
#include "dock/PanelOutline.h"
#include "dock/ViewEnvironment.h"
#include "platform/X11Window.h"
#include "support/PrivateDisplay.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using pellorin::CalloutPanel;
using pellorin::DockNotch;
using pellorin::DockPalette;
using pellorin::DockPanel;
using pellorin::DockTheme;
using pellorin::FloatingPanel;
using pellorin::FlyoutPanel;
using pellorin::PanelOutline;
using pellorin::test::idOf;
using pellorin::test::missingProgram;
using pellorin::test::registerChildTest;
using pellorin::test::runInPrivateDisplay;
using pellorin::test::startWindowManager;
using pellorin::test::stopProcess;
namespace X11Window = pellorin::X11Window;
namespace ViewEnvironment = pellorin::ViewEnvironment;

namespace {

constexpr auto kChildVariable = "PELLORIN_PANEL_SHAPE_CHILD";
const QColor kBelowColour(40, 160, 60);

// A window in one colour under the panels.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kBelowColour); }
};

// Content like the dock's: a rounded column and, apart from it, a small capsule (the
// settings handle), filled with a translucent white as the light looks fill, and a soft
// shadow around the column that must not show without a compositor.
class TwoBodies : public QWidget {
public:
    static QPainterPath column() { return rounded(QRectF(30, 30, 100, 200), 24); }
    static QPainterPath handle() { return rounded(QRectF(60, 250, 40, 16), 8); }

    TwoBodies()
    {
        setAttribute(Qt::WA_NoSystemBackground);
        auto* columnBody = new QWidget(this);
        columnBody->setGeometry(rect());
        new PanelOutline(this, [] { return column(); });
        new PanelOutline(this, [] { return handle(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shadow;
        shadow.addRect(QRectF(rect()).adjusted(10, 10, -10, -10));
        painter.fillPath(shadow.subtracted(column()).subtracted(handle()), QColor(0, 0, 0, 40));
        painter.fillPath(column(), QColor(255, 255, 255, 184));
        painter.fillPath(handle(), QColor(255, 255, 255, 184));
    }

private:
    static QPainterPath rounded(const QRectF& rect, double radius)
    {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
};

QColor screenColour(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool waitForColour(QPoint at, const QColor& colour)
{
    return QTest::qWaitFor([&] { return screenColour(at) == colour; }, kTryTimeoutMs);
}

void showManaged(QWidget& panel)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(idOf(panel)); }, kTryTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.windowHandle()->isExposed(); }, kTryTimeoutMs));
}

// Points of a TwoBodies panel at `origin`: inside the bodies, and outside them (margin, the
// corner cut by the column's rounding, the gap between column and handle, beside the handle).
struct Samples {
    QList<QPoint> inside;
    QList<QPoint> outside;
};

Samples samplesAt(QPoint origin)
{
    Samples samples;
    for (const QPoint at : {QPoint(80, 130), QPoint(35, 130), QPoint(80, 258)})
        samples.inside.append(origin + at);
    for (const QPoint at : {QPoint(5, 5), QPoint(32, 32), QPoint(80, 240), QPoint(50, 258), QPoint(150, 130)})
        samples.outside.append(origin + at);
    return samples;
}

// Without a compositor: the bodies show white (the translucent white over the light look's
// white backdrop), everything else the window below.
void expectShapedToBodies(const Samples& samples, const char* what)
{
    for (const QPoint at : samples.inside)
        EXPECT_TRUE(waitForColour(at, QColor(255, 255, 255)))
            << what << ": inside a body at " << at.x() << "," << at.y() << " shows "
            << screenColour(at).name().toStdString();
    for (const QPoint at : samples.outside)
        EXPECT_TRUE(waitForColour(at, kBelowColour))
            << what << ": outside the bodies at " << at.x() << "," << at.y() << " shows "
            << screenColour(at).name().toStdString();
}

TEST(PanelShapeWindow, EveryPanelClassShowsOnlyWhatItPaints)
{
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    runInPrivateDisplay(kChildVariable, "PanelShapeWindowChild");
}

class PanelShapeWindowChild : public ::testing::Test {
public:
    void TestBody() override;

protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startWindowManager(windowManager));
        below = std::make_unique<Backdrop>();
        below->setGeometry(0, 0, 1900, 1000);
        ASSERT_NO_FATAL_FAILURE(showManaged(*below));
    }

    void TearDown() override
    {
        stopProcess(compositor);
        stopProcess(windowManager);
    }

    QProcess windowManager;
    QProcess compositor;
    std::unique_ptr<Backdrop> below;
};

const bool childRegistered =
    registerChildTest<PanelShapeWindowChild>(kChildVariable, "PanelShapeWindowChild", __FILE__, __LINE__);

void PanelShapeWindowChild::TestBody()
{
    ASSERT_FALSE(X11Window::compositorPresent());
    // One panel of each class, each with the two bodies, in the light look.
    std::vector<std::unique_ptr<FloatingPanel>> panels;
    const auto content = [] {
        auto* bodies = new TwoBodies;
        ViewEnvironment::setDockTheme(bodies, DockTheme::light);
        return bodies;
    };
    panels.push_back(std::make_unique<FloatingPanel>(content()));
    panels.push_back(std::make_unique<DockPanel>(content()));
    panels.push_back(std::make_unique<CalloutPanel>(content()));
    panels.push_back(std::make_unique<FlyoutPanel>(content()));
    const char* names[] = {"FloatingPanel", "DockPanel", "CalloutPanel", "FlyoutPanel"};
    const auto frameOf = [](std::size_t i) { return QRect(100 + 250 * static_cast<int>(i), 200, 160, 300); };
    for (std::size_t i = 0; i < panels.size(); ++i) {
        panels[i]->setGeometry(frameOf(i));
        panels[i]->setInputShape(QRect(30, 30, 100, 236));
        ASSERT_NO_FATAL_FAILURE(showManaged(*panels[i]));
        // Where the X server has it, whatever Qt has heard from the window manager yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::geometryOnScreen(idOf(*panels[i])) == frameOf(i); }, kTryTimeoutMs))
            << names[i];
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(panels[i]->opaque());
        expectShapedToBodies(samplesAt(frameOf(i).topLeft()), names[i]);
    }

    // The notch: its pill alone, in the dark look's notch fill; the rest of its base (which
    // still senses the pointer) shows the window below.
    auto* notch = new DockNotch(pellorin::DockEdge::left, [](bool) {});
    ViewEnvironment::setDockTheme(notch, DockTheme::dark);
    CalloutPanel notchPanel(notch);
    const QRect notchFrame(QPoint(0, 600), notch->sizeHint());
    notchPanel.setGeometry(notchFrame);
    ASSERT_NO_FATAL_FAILURE(showManaged(notchPanel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::geometryOnScreen(idOf(notchPanel)) == notchFrame; }, kTryTimeoutMs));
    {
        SCOPED_TRACE("notch");
        const QRectF pill = notch->pillRect(0);
        const QPoint inPill = notchFrame.topLeft() + QPoint(2, static_cast<int>(pill.center().y()));
        EXPECT_TRUE(waitForColour(inPill, DockPalette(DockTheme::dark).notchFill()))
            << screenColour(inPill).name().toStdString();
        for (const QPoint at : {QPoint(static_cast<int>(pill.right()) + 4, static_cast<int>(pill.center().y())),
                                QPoint(static_cast<int>(pill.right()) + 2, static_cast<int>(pill.top()) + 2)})
            EXPECT_TRUE(waitForColour(notchFrame.topLeft() + at, kBelowColour))
                << at.x() << "," << at.y() << " shows " << screenColour(notchFrame.topLeft() + at).name().toStdString();
    }

    if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty()) {
        std::cout << "picom is not installed: the panels were checked without a compositor only\n";
        return;
    }
    // A compositor starting while the panels are up: they drop their shape and draw the
    // translucent look at once, without being shown again.
    compositor.start(QStringLiteral("picom"), {QStringLiteral("--config"), QStringLiteral("/dev/null"),
                                               QStringLiteral("--backend"), QStringLiteral("xrender")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panels.front()->opaque(); }, 10000)) << "picom was not noticed";
    // Generous: picom paints its first frame well after it takes its selection on a busy machine.
    ASSERT_TRUE(pellorin::test::compositorComposites(30000)) << "picom does not composite";
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(panels[i]->boundingShape().isEmpty());
        // The translucent white over the window below, no longer over the backdrop.
        const QPoint inside = samplesAt(frameOf(i).topLeft()).inside.front();
        EXPECT_TRUE(QTest::qWaitFor([&] { const QColor c = screenColour(inside); return c != QColor(255, 255, 255) && c.green() > c.red(); }, kTryTimeoutMs))
            << screenColour(inside).name().toStdString();
    }
    // And stopping: the shape comes back.
    stopProcess(compositor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panels.front()->opaque(); }, 10000)) << "picom's end was not noticed";
    for (std::size_t i = 0; i < panels.size(); ++i) {
        SCOPED_TRACE(names[i]);
        expectShapedToBodies(samplesAt(frameOf(i).topLeft()), names[i]);
    }
}

} // namespace
