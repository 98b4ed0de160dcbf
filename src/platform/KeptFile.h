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
    explicit KeptFile(const QString& path);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The file's content now, valid until the next look; empty when it could not be read.
    QByteArrayView read();

private:
    void close();

    QByteArray path_;
    int fd_ = -1;
    QByteArray buffer_;
};

} // namespace pellorin
