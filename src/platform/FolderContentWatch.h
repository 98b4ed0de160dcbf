#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace pellorin {

// Watches folders for what changes the files in them: a file written and closed, created,
// moved in or out, or deleted (and the folder itself moved or deleted). One watch per folder,
// however many files it holds. A path that is a file is watched for its own writes. Backed by
// inotify; without it (no watches left), nothing is reported.
class FolderContentWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderContentWatch(QObject* parent = nullptr);
    ~FolderContentWatch() override;

    // Watches exactly these paths from now on; paths that do not exist are left out.
    void setPaths(const QStringList& paths);
    QStringList paths() const;

    // Adds one path to the watch, callable from any thread and safe to call after this object
    // is gone (it then does nothing that is reported). A reader that watches each folder
    // before listing it misses no change made after its listing.
    using Adder = std::function<void(const QString& path)>;
    Adder adder() const;

signals:
    void changed(const QString& path);

private:
    struct Watches;

    void readEvents();

    std::shared_ptr<Watches> watches_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace pellorin
