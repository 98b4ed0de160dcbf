#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace pellorin {

// Whether Pellorin opens at login: its autostart entry is the only record. Publishes where the
// entry stands and the text of the last failed change. Main thread only.
class LoginItem final : public QObject {
    Q_OBJECT
public:
    enum class Standing { enabled, disabled, requiresApproval, unknown };

    // Over the entry at `entryPath` starting `program`.
    LoginItem(QString entryPath, QString program, QObject* parent = nullptr);

    // Over the session's autostart entry for the running program, made on first use.
    static LoginItem& shared();

    Standing standing() const { return standing_; }
    const std::optional<QString>& failure() const { return failure_; }
    QString entryPath() const { return entryPath_; }

    // Reads the entry again.
    void refresh();
    // Writes or removes the entry (even when it already stands so), then reads it again.
    void set(bool enabled);

signals:
    void changed();

private:
    QString entryPath_;
    QString program_;
    Standing standing_ = Standing::disabled;
    std::optional<QString> failure_;
};

} // namespace pellorin
