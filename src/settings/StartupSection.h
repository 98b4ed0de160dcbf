#pragma once

#include "settings/SettingsForm.h"

class QCheckBox;
class QLabel;

namespace pellorin {

class LoginItem;
class SettingsButton;

// "Open at login", with a note and a button to the startup applications folder while the
// entry's standing is unknown, and the last failure's text in orange. Reads the entry again
// each time it comes on screen.
class StartupSection final : public FormSection {
    Q_OBJECT
public:
    // Opens the folder of startup applications.
    using OpenFolder = std::function<void()>;

    StartupSection(LoginItem& loginItem, QWidget* parent = nullptr, OpenFolder openFolder = {});

    QCheckBox* toggle() const { return toggle_; }
    QWidget* unknownRow() const { return unknownRow_; }
    QLabel* unknownText() const { return unknownText_; }
    SettingsButton* openFolderButton() const { return openFolder_; }
    QLabel* failure() const { return failure_; }

    void sync();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LoginItem& loginItem_;
    OpenFolder openFolderAction_;
    QCheckBox* toggle_;
    QWidget* unknownRow_;
    QLabel* unknownText_;
    SettingsButton* openFolder_;
    QWidget* failureRow_;
    QLabel* failure_;
};

} // namespace pellorin
