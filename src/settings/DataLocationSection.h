#pragma once

#include "settings/SettingsForm.h"

class QLabel;

namespace pellorin {

class AppStore;
class SettingsButton;

// `path` with the home folder written "~" when it is the path's whole leading component.
QString abbreviatedPath(const QString& path, const QString& home);
// The file's size in SI units, or "Not written yet" when it is missing, unreadable or empty.
QString stateFileSizeText(const QString& path);

// Where the state file is, how large it is, and a button that shows it in the file manager;
// for a store kept in memory, a line saying so. Read afresh on every store change.
class DataLocationSection final : public FormSection {
    Q_OBJECT
public:
    using Reveal = std::function<void(const QString& path)>;

    DataLocationSection(AppStore& store, Reveal reveal, QWidget* parent = nullptr);

    // None for a store in memory.
    QLabel* location() const { return location_; }
    QLabel* size() const { return size_; }
    SettingsButton* showInFolder() const { return show_; }
    QLabel* inMemory() const { return inMemory_; }

    void sync();

private:
    AppStore& store_;
    Reveal reveal_;
    QLabel* location_ = nullptr;
    QLabel* size_ = nullptr;
    SettingsButton* show_ = nullptr;
    QLabel* inMemory_ = nullptr;
    QString path_;
};

} // namespace pellorin
