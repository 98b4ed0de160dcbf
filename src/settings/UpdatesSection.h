#pragma once

#include "settings/SettingsForm.h"
#include "updates/Updater.h"

#include <QLocale>

class QLabel;

namespace pellorin {

class SettingsButton;

// "Last checked " with the date in the locale's medium date and short time, and a full stop.
QString lastCheckedText(const Date& when);

// The running version, What's New, Check Now, and the last check's result or time.
class UpdatesSection final : public FormSection {
    Q_OBJECT
public:
    UpdatesSection(Updater& updater, std::function<void()> openWhatsNew, QWidget* parent = nullptr);

    QLabel* version() const { return version_; }
    SettingsButton* whatsNew() const { return whatsNew_; }
    SettingsButton* checkNow() const { return checkNow_; }
    // Shown while there is a status sentence.
    QLabel* status() const { return status_; }
    // Shown only while the updater has nothing to say and has checked before.
    QLabel* lastChecked() const { return lastChecked_; }

    void sync();

private:
    Updater& updater_;
    QLabel* version_;
    SettingsButton* whatsNew_;
    SettingsButton* checkNow_;
    QWidget* statusRow_;
    Footnote* status_;
    QWidget* lastCheckedRow_;
    QLabel* lastChecked_;
};

} // namespace pellorin
