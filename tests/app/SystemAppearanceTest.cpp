/*
 * Checks how a light or dark verdict is reached from two sources, the desktop portal's colour
 * scheme and the application palette's window colour. A fake portal and real palette changes drive
 * it. An explicit portal answer outranks the palette, which counts only while the portal gives no
 * preference or is unknown.
 */
#include "app/SystemAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

using pellorin::DesktopAppearance;
using pellorin::SystemAppearance;
using Scheme = DesktopAppearance::ColorScheme;

namespace {

class FakeDesktopAppearance final : public DesktopAppearance {
public:
    ColorScheme colorScheme() const override { return scheme_; }
    void set(ColorScheme scheme)
    {
        scheme_ = scheme;
        // Emitted even when the scheme is unchanged, so a repeated answer tests that the listener
        // drops it.
        emit colorSchemeChanged(scheme);
    }

private:
    ColorScheme scheme_ = ColorScheme::unknown;
};

QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

// Puts the application's palette back after the test.
struct PaletteGuard {
    QPalette saved = QApplication::palette();
    ~PaletteGuard() { QApplication::setPalette(saved); }
};

TEST(SystemAppearance, PublishesOnlyRealChanges)
{
    // Declared first, so it saves the palette before the test changes it and restores it after the
    // appearance object is gone.
    PaletteGuard guard;
    QApplication::setPalette(paletteWithWindow(QColor(239, 239, 239)));

    auto desktop = std::make_unique<FakeDesktopAppearance>();
    // Taken before the move, which leaves `desktop` empty; the steps drive the fake through it.
    FakeDesktopAppearance& portal = *desktop;
    SystemAppearance appearance(std::move(desktop));
    EXPECT_FALSE(appearance.isDark());
    QSignalSpy changed(&appearance, &SystemAppearance::changed);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool dark;
        int publications;
    };
    // The steps build on each other: "no preference" stays dark without a signal because the
    // palette was left at (20, 20, 20) three steps earlier.
    const Step steps[] = {
        {"the palette turns dark", [] { QApplication::setPalette(paletteWithWindow(QColor(30, 30, 30))); }, true, 1},
        {"another dark palette", [] { QApplication::setPalette(paletteWithWindow(QColor(50, 40, 40))); }, true, 0},
        {"the portal says light", [&] { portal.set(Scheme::light); }, false, 1},
        {"the palette changes under the portal",
         [] { QApplication::setPalette(paletteWithWindow(QColor(20, 20, 20))); }, false, 0},
        {"the portal says light again", [&] { portal.set(Scheme::light); }, false, 0},
        {"the portal says dark", [&] { portal.set(Scheme::dark); }, true, 1},
        {"no preference: the dark palette again", [&] { portal.set(Scheme::noPreference); }, true, 0},
        {"a light palette counts again", [] { QApplication::setPalette(paletteWithWindow(QColor(250, 250, 250))); },
         false, 1},
    };
    for (const Step& step : steps) {
        changed.clear();
        step.act();
        EXPECT_EQ(appearance.isDark(), step.dark) << step.what;
        EXPECT_EQ(changed.count(), step.publications) << step.what;
        if (!changed.isEmpty()) {
            EXPECT_EQ(changed.first().at(0).toBool(), step.dark) << step.what;
        }
    }
}

TEST(SystemAppearance, TakesThePortalsAnswerFromTheStart)
{
    PaletteGuard guard;
    QApplication::setPalette(paletteWithWindow(QColor(239, 239, 239)));
    auto desktop = std::make_unique<FakeDesktopAppearance>();
    // Set before anything is connected, so the signal reaches nobody and the dark answer must be
    // read at construction, against a light palette.
    desktop->set(Scheme::dark);
    SystemAppearance appearance(std::move(desktop));
    EXPECT_TRUE(appearance.isDark());
}

} // namespace
