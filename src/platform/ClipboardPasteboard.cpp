#include "platform/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace pellorin {

namespace {

const QString passwordHintType = QStringLiteral("x-kde-passwordManagerHint");
const QString uriListType = QStringLiteral("text/uri-list");

} // namespace

ClipboardPasteboard::ClipboardPasteboard(QObject* parent)
    : ClipboardPasteboard(QGuiApplication::clipboard(), parent)
{
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard* clipboard, QObject* parent)
    : QObject(parent)
    , clipboard_(clipboard)
{
    connect(clipboard_, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++changeCount_;
    });
}

ClipboardPasteboard& ClipboardPasteboard::shared()
{
    static auto* pasteboard = new ClipboardPasteboard(qApp);
    return *pasteboard;
}

QStringList ClipboardPasteboard::types()
{
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
    if (!data)
        return {};
    QStringList types = data->formats();
    if (types.contains(passwordHintType) && data->data(passwordHintType).trimmed() == "secret")
        types.append(concealedType);
    if (types.contains(uriListType) && !types.contains(fileUrlType) && onlyLocalFiles(data->data(uriListType)))
        types.append(fileUrlType);
    return types;
}

std::optional<QString> ClipboardPasteboard::string()
{
    const QMimeData* data = clipboard_->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void ClipboardPasteboard::writeString(const QString& text)
{
    // Qt reports its own write at once, so the counter has moved on return.
    clipboard_->setText(text, QClipboard::Clipboard);
}

bool ClipboardPasteboard::onlyLocalFiles(const QByteArray& uriList)
{
    bool any = false;
    for (const QByteArray& raw : uriList.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (!QUrl::fromEncoded(line).isLocalFile())
            return false;
        any = true;
    }
    return any;
}

} // namespace pellorin
