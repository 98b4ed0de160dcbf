#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace pellorin {

class AppStore;

// The one Settings window: built on the first request, then only hidden and shown again.
// Every request to show Settings comes here.
class SettingsWindowController : public QObject {
    Q_OBJECT

public:
    explicit SettingsWindowController(AppStore& store, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Builds the window when needed; centres it on its screen unless it is already up;
    // brings it to the front and gives it the keyboard.
    void show();

    // None until the first `show`.
    QWidget* panel() const { return panel_.get(); }

    // Whether the window has an entry in the taskbar ("Icon in the taskbar").
    void setShowsTaskbarEntry(bool shows);
    bool showsTaskbarEntry() const { return showsTaskbarEntry_; }

private:
    void applyTaskbarEntry();

    AppStore& store_;
    std::unique_ptr<QWidget> panel_;
    bool showsTaskbarEntry_ = false;
};

} // namespace pellorin
