#pragma once

#include <QObject>

namespace pellorin {

// The application's in-process notifications, as signals of one process-wide object. They
// carry nothing; whoever answers one connects to it.
class AppEvents : public QObject {
    Q_OBJECT

public:
    static AppEvents& shared();

signals:
    // "PellorinOpenSettings": show the Settings window (after closing any flyout).
    void openSettings();
    // "PellorinOpenWhatsNew": show the What's New panel.
    void openWhatsNew();

private:
    AppEvents() = default;
};

} // namespace pellorin
