#pragma once

#include "platform/Pasteboard.h"

#include <QObject>

class QClipboard;

namespace pellorin {

// The X11 CLIPBOARD selection through QClipboard (the PRIMARY selection is never read or
// written). X11 has no change count: every change of the selection's owner that Qt reports
// (its xcb plugin sees other programs' copies through XFixes) moves a counter. Types and text
// are asked of the owner only when the caller reads them.
//
// A copy offering "x-kde-passwordManagerHint" with the value "secret" reports the concealed
// type; a "text/uri-list" of only local files reports the file type.
class ClipboardPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT

public:
    // Over the application's clipboard; a QGuiApplication must exist.
    explicit ClipboardPasteboard(QObject* parent = nullptr);
    ClipboardPasteboard(QClipboard* clipboard, QObject* parent);

    // The program's pasteboard, made on first use.
    static ClipboardPasteboard& shared();

    qint64 changeCount() const override { return changeCount_; }
    QStringList types() override;
    std::optional<QString> string() override;
    void writeString(const QString& text) override;

    // Whether a "text/uri-list" body names only local files.
    static bool onlyLocalFiles(const QByteArray& uriList);

private:
    QClipboard* clipboard_;
    qint64 changeCount_ = 0;
};

} // namespace pellorin
