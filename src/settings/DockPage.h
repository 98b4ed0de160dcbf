#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace pellorin {

class AppStore;
class FormSection;
class LoginItem;
class SegmentedPicker;
class SettingsButton;
class StartupSection;

// The Dock page: every setting of the dock, each written through its store operation. The
// page is not rebuilt on store changes: each control shows the stored value again (its signals
// blocked) after every change and every user action, so a refused or clamped change snaps back.
class DockPage final : public QWidget {
    Q_OBJECT
public:
    DockPage(AppStore& store, LoginItem& loginItem, QWidget* parent = nullptr);

    // The slider's integer steps over 0.35 … 0.8.
    static constexpr int sliderSteps = 450;
    static int sliderValue(double scale);
    static double scaleOfSlider(int value);
    // "75%" for the default 0.375: round(scale × 200).
    static QString percentText(double scale);

    QSlider* sizeSlider() const { return size_; }
    QLabel* currentSize() const { return currentSize_; }
    SettingsButton* resetSize() const { return resetSize_; }
    SegmentedPicker* edge() const { return edge_; }
    QCheckBox* autoHide() const { return autoHide_; }
    QCheckBox* floats() const { return floats_; }
    QCheckBox* altDrag() const { return altDrag_; }
    SettingsButton* backToCentre() const { return centre_; }
    QCheckBox* settingsHandle() const { return handle_; }
    QCheckBox* trayIcon() const { return tray_; }
    QCheckBox* taskbarIcon() const { return taskbar_; }
    FormSection* waysBackIn() const { return waysBackIn_; }
    QComboBox* theme() const { return theme_; }
    SegmentedPicker* flyoutWidth() const { return flyoutWidth_; }
    QComboBox* typeface() const { return typeface_; }
    StartupSection* startup() const { return startup_; }

    // Shows the stored values.
    void sync();

private:
    AppStore& store_;
    QSlider* size_;
    QLabel* currentSize_;
    SettingsButton* resetSize_;
    SegmentedPicker* edge_;
    QCheckBox* autoHide_;
    QCheckBox* floats_;
    QCheckBox* altDrag_;
    SettingsButton* centre_;
    FormSection* waysBackIn_;
    QCheckBox* handle_;
    QCheckBox* tray_;
    QCheckBox* taskbar_;
    StartupSection* startup_;
    QComboBox* theme_;
    SegmentedPicker* flyoutWidth_;
    QComboBox* typeface_;
};

// A toggle with no text of its own (its label is the row's SettingLabel).
QCheckBox* makeToggle(const QString& accessibleName, QWidget* parent = nullptr);

} // namespace pellorin
