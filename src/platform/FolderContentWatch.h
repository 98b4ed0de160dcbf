#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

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
    QStringList paths() const { return watches_.values(); }

signals:
    void changed(const QString& path);

private:
    void readEvents();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QHash<int, QString> watches_; // watch descriptor -> path
};

} // namespace pellorin
