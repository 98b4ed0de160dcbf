#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace pellorin {

// A file read whole, again and again, through one descriptor kept open: a look is one
// pread() from its start instead of an open, the stats QFile makes, the reads and a close.
// Meant for /proc's statistics, which the kernel makes afresh at each read from the start.
// A file that cannot be opened or read gives nothing; the next look opens it again. Not
// copyable; one thread at a time.
class KeptFile {
public:
    // Whether a look also asks (one fstat()) if the file kept open has lost its name, and
    // opens the path again if so: for files that can be removed and made again at the same
    // path. /proc's statistics never are; a removed sysfs attribute fails its read anyway, but
    // an ordinary file removed reads on as it was.
    enum class Removal { ignored, noticed };

    explicit KeptFile(const QString& path, Removal removal = Removal::ignored);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The file's content now, valid until the next look; empty when it could not be read.
    QByteArrayView read();

private:
    void close();

    QByteArray path_;
    Removal removal_;
    int fd_ = -1;
    QByteArray buffer_;
};

} // namespace pellorin
