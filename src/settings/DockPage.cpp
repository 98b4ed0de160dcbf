/*
 * Builds the dock's settings page and keeps its controls in step with the store. A change by the
 * user goes to the store first; the handler then calls sync(), which reads the state back into the
 * controls, so they show what the store holds and not what was asked for. sync() also runs on the
 * store's stateChanged signal, which covers changes made elsewhere. It sets the slider, toggles
 * and menus with their signals blocked, or a refresh could be taken for the user's own change and
 * written back.
 */
#include "settings/DockPage.h"

#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsMenu.h"
#include "settings/SettingsToggle.h"
#include "settings/StartupSection.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace pellorin {

namespace {

QComboBox* choiceMenu()
{
    return new SettingsMenu;
}

// Bounds of the dock scale the slider can reach, shown by percentText() as 70% and 160%. The
// default shows as 75%, a figure the row texts below spell out, so they have to change along with
// it.
constexpr double minScale = 0.35;
constexpr double maxScale = 0.8;
constexpr double defaultScale = 0.375;

// The position in this array is the item's index in the theme menu, so the order must match the
// names given to addItems() in the constructor: index 3 is ThemeChoice::flat there and "Flat
// Black" in the menu. A new theme needs its entry at the same place in both.
const std::array<ThemeChoice, 7> themes{ThemeChoice::system, ThemeChoice::light,     ThemeChoice::dark,
                                        ThemeChoice::flat,   ThemeChoice::flatWhite, ThemeChoice::glass,
                                        ThemeChoice::flatGlass};

// Gives the first matching position, or -1 when the value is not in the array.
template <class T, std::size_t N>
int indexOf(const std::array<T, N>& values, T value)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == value)
            return int(i);
    }
    return -1;
}

// Sets a toggle from the state without emitting toggled. Otherwise the handler made by addToggle
// would write the value back to the store and call sync() again from inside sync().
void setChecked(QCheckBox* box, bool checked)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

} // namespace

// The visible title stands in a separate label beside the toggle, so the name is set here for
// assistive tools.
QCheckBox* makeToggle(const QString& accessibleName, QWidget* parent)
{
    auto* toggle = new SettingsToggle(parent);
    toggle->setAccessibleName(accessibleName);
    return toggle;
}

// Maps a scale linearly onto 0 to sliderSteps. A scale outside the bounds is clamped first and
// lands on the nearer end; 0.575, halfway between 0.35 and 0.8, gives t = 0.5 and so the middle of
// the slider. Rounding picks the nearest step, where a plain cast would drop to the one below.
int DockPage::sliderValue(double scale)
{
    const double t = (std::clamp(scale, minScale, maxScale) - minScale) / (maxScale - minScale);
    return int(std::lround(t * sliderSteps));
}

// The inverse of sliderValue(): 0 gives 0.35 and sliderSteps gives 0.8. A scale lying between two
// steps does not survive the trip through both functions.
double DockPage::scaleOfSlider(int value)
{
    return minScale + (maxScale - minScale) * double(value) / sliderSteps;
}

// A scale of 0.5 counts as 100%, hence the doubling: 0.375 * 2 * 100 = 75.
QString DockPage::percentText(double scale)
{
    return QString::number(std::lround(scale * 2 * 100)) + QLatin1Char('%');
}

DockPage::DockPage(AppStore& store, LoginItem& loginItem, QWidget* parent) : QWidget(parent), store_(store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);

    // Size.
    auto* size = new FormSection(tr("Size"), this);
    auto* slider = new QWidget;
    auto* sliderLayout = new QHBoxLayout(slider);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->setSpacing(8);
    size_ = new QSlider(Qt::Horizontal, slider);
    size_->setRange(0, sliderSteps);
    size_->setMinimumWidth(200);
    size_->setAccessibleName(tr("Size"));
    sliderLayout->addWidget(new QLabel(tr("Small")));
    sliderLayout->addWidget(size_, 1);
    sliderLayout->addWidget(new QLabel(tr("Large")));
    // A slider emits valueChanged during a drag as well as at its end, which is what makes the
    // dock resize under the pointer.
    connect(size_, &QSlider::valueChanged, this, [this](int value) {
        store_.setDockScale(scaleOfSlider(value));
        // Called directly and not left to stateChanged alone, so the page is brought up to date
        // even if the store signals no change.
        sync();
    });
    size->addRow(new SettingLabel(tr("Size"), tr("How big the dock is drawn. It resizes as you drag, and its flyouts "
                                                 "keep their own size.")),
                 slider);
    currentSize_ = new QLabel;
    size->addRow(new SettingLabel(tr("Current size"),
                                  tr("The dock's size as a share of the design it was drawn from. 100% is the design "
                                     "at its own size; the default is 75%.")),
                 currentSize_);
    resetSize_ = new SettingsButton(tr("Reset to Default"));
    connect(resetSize_, &QAbstractButton::clicked, this, [this] {
        store_.setDockScale(defaultScale);
        sync();
    });
    size->addRow(new SettingLabel(tr("Default size"), tr("Back to 75%.")), resetSize_);
    layout->addWidget(size);

    // Position.
    auto* position = new FormSection(tr("Position"), this);
    // Index 0 is left and 1 is right; sync() maps the edge back with the same numbers.
    edge_ = new SegmentedPicker({tr("Left"), tr("Right")}, [this](int index) {
        store_.setDockEdge(index == 0 ? DockEdge::left : DockEdge::right);
        sync();
    });
    position->addRow(new SettingLabel(tr("Edge"), tr("Which side of the screen the dock is pinned to. It slides across "
                                                     "to the edge you pick, and its flyouts open away from that edge.")),
                     edge_);
    // Makes one toggle row. The box comes in as a reference to the page's own pointer, which is
    // filled here for sync() to use later; the setter is the AppStore method that receives the new
    // value.
    const auto addToggle = [this](FormSection* section, QCheckBox*& box, const QString& title, const QString& info,
                                  void (AppStore::*setter)(bool)) {
        box = makeToggle(title);
        // The setter is captured by value because addToggle and its parameters are gone by the
        // time the user clicks. The box is a reference parameter and is left out of the capture.
        connect(box, &QCheckBox::toggled, this, [page = this, setter](bool on) {
            AppStore& target = page->store_;
            (target.*setter)(on);
            page->sync();
        });
        section->addRow(new SettingLabel(title, info), box);
    };
    addToggle(position, autoHide_, tr("Hide until pointed at"),
              tr("The dock withdraws into its edge and leaves a notch behind. Point at the notch and it comes back; it "
                 "waits until the pointer has left before going again."),
              &AppStore::setAutoHidesDock);
    addToggle(position, floats_, tr("Keep above other windows"),
              tr("Nothing covers the dock. Off, the window you are working in comes in front of it, and a click on "
                 "the dock brings it back without taking focus from that window."),
              &AppStore::setFloatsAboveWindows);
    addToggle(position, altDrag_, tr("Hold Alt and drag to move the dock"),
              tr("With the Alt key held, drag anywhere on the dock to slide it along its edge. It stays on the "
                 "screen, and where you leave it is remembered."),
              &AppStore::setOptionDragMovesDock);
    centre_ = new SettingsButton(tr("Back to centre"));
    connect(centre_, &QAbstractButton::clicked, this, [this] {
        // Offset 0 is the middle of the edge. sync() then disables the button, as there is nothing
        // left to undo.
        store_.setDockOffset(0);
        sync();
    });
    position->addRow(new SettingLabel(tr("Along the edge"),
                                      tr("Puts the dock back in the middle of its edge, where it starts.")),
                     centre_);
    layout->addWidget(position);

    // The ways back in.
    waysBackIn_ = new FormSection(tr("Where Pellorin appears"), this);
    // The three toggles of this section are tied together in sync(), which locks whichever is the
    // last one on.
    addToggle(waysBackIn_, handle_, tr("Settings button under the dock"),
              tr("The short line under the dock, which swells into a gear on hover and opens this window. Dropping a "
                 "card on it takes the card off the dock, so with it hidden a card is removed from Widgets instead."),
              &AppStore::setShowsSettingsHandle);
    addToggle(waysBackIn_, tray_, tr("Tray icon"),
              tr("The bolt in the tray, whose menu opens Settings and quits Pellorin."),
              &AppStore::setShowsMenuBarIcon);
    addToggle(waysBackIn_, taskbar_, tr("Icon in the taskbar"),
              tr("Settings and What's New get an entry in the taskbar while they are open. Starting Pellorin again "
                 "while it runs opens Settings, since the app has no window of its own to bring forward."),
              &AppStore::setShowsDockIcon);
    layout->addWidget(waysBackIn_);

    // Works on the login item and not on the store's state, so sync() leaves it alone.
    startup_ = new StartupSection(loginItem, this);
    layout->addWidget(startup_);

    // Theme.
    auto* theme = new FormSection(tr("Theme"), this);
    theme_ = choiceMenu();
    theme_->addItems({tr("Match system"), tr("Light"), tr("Dark"), tr("Flat Black"), tr("Flat White"), tr("Glass"),
                      tr("Flat Glass")});
    // activated is emitted for a choice made by the user, not when code sets the index, so sync()
    // cannot trigger it.
    connect(theme_, &QComboBox::activated, this, [this](int index) {
        // Keeps the lookup inside the array. With an index outside it nothing is stored, and
        // sync() puts the menu back on the theme in force.
        if (index >= 0 && index < int(themes.size()))
            store_.setTheme(themes[std::size_t(index)]);
        sync();
    });
    theme->addRow(new SettingLabel(tr("Theme"),
                                   tr("Dark and Light are cards on a wash over the wallpaper. Flat Black and Flat White "
                                      "are solid, with no gradients or shadows. Glass frosts the wallpaper behind "
                                      "see-through cards with a bright rim; Flat Glass is the same frost with flat "
                                      "panes and an even edge. Match system switches between Light and Dark with the "
                                      "computer.")),
                  theme_);
    // The index is cast straight to FlyoutSize, and sync() casts it back, so the labels must
    // follow the order of the enum's values, counted from 0.
    flyoutWidth_ = new SegmentedPicker({tr("Compact"), tr("Regular"), tr("Wide")}, [this](int index) {
        store_.setFlyoutSize(static_cast<FlyoutSize>(index));
        sync();
    });
    theme->addRow(new SettingLabel(tr("Flyout width"),
                                   tr("How wide the panels beside the dock are drawn. Compact suits a small screen or a "
                                      "dock kept out of the way; Wide gives lists and calendars more room. Every panel "
                                      "follows it.")),
                  flyoutWidth_);
    layout->addWidget(theme);

    // Typeface.
    auto* typeface = new FormSection(tr("Typeface"), this);
    typeface_ = choiceMenu();
    typeface_->addItems({tr("IBM Plex Mono"), tr("System font")});
    connect(typeface_, &QComboBox::activated, this, [this](int index) {
        // Every index but 0 means the system font, so a third item would need a mapping of its own
        // here and in sync().
        store_.setDockFont(index == 0 ? DockFont::plexMono : DockFont::system);
        sync();
    });
    typeface->addRow(new SettingLabel(tr("Typeface"),
                                      tr("The face for the dock's timers, lengths, amounts and note lines. IBM Plex Mono "
                                         "is the one the dock was designed in; System font is the desktop's own face, "
                                         "with its digits set to one width so the timers still line up.")),
                     typeface_);
    layout->addWidget(typeface);

    connect(&store_, &AppStore::stateChanged, this, &DockPage::sync);
    // Has to come after all the controls are made: sync() uses their pointers without checking
    // them.
    sync();
}

void DockPage::sync()
{
    const AppearanceSettings& appearance = store_.state().appearance;
    // The knob is left where the pointer holds it; the store may have clamped its value.
    if (!size_->isSliderDown()) {
        // Without the blocker, setValue() could send a scale rounded to a slider step back to the
        // store, changing the stored size merely by showing it.
        const QSignalBlocker blocker(size_);
        size_->setValue(sliderValue(appearance.dockScale));
    }
    currentSize_->setText(percentText(appearance.dockScale));
    // An exact comparison, so the button may stay enabled beside a label reading 75%: a scale of
    // 0.376 is shown as 75% too, but is not the default.
    resetSize_->setEnabled(appearance.dockScale != defaultScale);

    // An edge that is neither left nor right gives -1, which matches neither segment.
    edge_->setCurrentIndex(appearance.dockEdge == DockEdge::left ? 0 : appearance.dockEdge == DockEdge::right ? 1 : -1);
    setChecked(autoHide_, appearance.autoHidesDock);
    setChecked(floats_, appearance.floatsAboveWindows);
    setChecked(altDrag_, appearance.optionDragMovesDock);
    centre_->setEnabled(appearance.dockOffset != 0);

    // With one way back left, only the toggle that is on gets disabled. If that is the tray icon,
    // the other two can still be switched on; the count is then 2, and the next sync() frees the
    // tray toggle again.
    const bool last = store_.waysBackInCount() == 1;
    setChecked(handle_, appearance.showsSettingsHandle);
    setChecked(tray_, appearance.showsMenuBarIcon);
    setChecked(taskbar_, appearance.showsDockIcon);
    handle_->setEnabled(!(last && appearance.showsSettingsHandle));
    tray_->setEnabled(!(last && appearance.showsMenuBarIcon));
    taskbar_->setEnabled(!(last && appearance.showsDockIcon));
    waysBackIn_->setFooter(last ? tr("This is the only way left to open Settings, so it stays on.")
                                : tr("Any of these can be put away, but not the last one: between them they are the "
                                     "ways back in."));

    {
        const QSignalBlocker blocker(theme_);
        // A theme missing from the array gives -1, which leaves the combo box with no current
        // item.
        theme_->setCurrentIndex(indexOf(themes, appearance.theme));
    }
    flyoutWidth_->setCurrentIndex(static_cast<int>(appearance.flyoutSize));
    {
        const QSignalBlocker blocker(typeface_);
        typeface_->setCurrentIndex(appearance.dockFont == DockFont::plexMono ? 0 : 1);
    }
}

} // namespace pellorin
