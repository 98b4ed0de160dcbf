#pragma once

#include "store/coding/Date.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace pellorin {

// The kind of a clip's text, in the order the rules are tried after `link`.
enum class ClipKind { link, code, number, text };

// The word for `kind` in accessibility labels ("Link", "Code", "Number", "Text"), untranslated.
const char* label(ClipKind kind);
// The symbol name shown on rows and in the toast.
QString symbolName(ClipKind kind);

// One remembered copy, in memory only: never written to any file. What every view shows of it
// (kind, one-line text, character count) is worked out once, when the clip is made.
class Clip {
public:
    Clip() = default;
    Clip(QUuid id, QString text, Date copiedAt);

    const QUuid& id() const { return id_; }
    const QString& text() const { return text_; }
    Date copiedAt() const { return copiedAt_; }

    ClipKind kind() const { return kind_; }
    // The text's non-empty lines, each trimmed of blanks, joined with one blank; control
    // characters as placeholders (visibleText).
    const QString& oneLine() const { return oneLine_; }
    // User-perceived characters (grapheme clusters) of the text.
    qsizetype characterCount() const { return characterCount_; }

    // "now" under 45 s, then whole minutes ("1m" to "59m"), hours ("1h" to "23h") and days ("1d").
    QString age(Date now) const;

    static ClipKind kindOf(const QString& text);
    static QString oneLineOf(const QString& text);
    static qsizetype characterCountOf(const QString& text);
    static QString ageText(Date copiedAt, Date now);

    // Equal when id, text and time are.
    friend bool operator==(const Clip& a, const Clip& b)
    {
        return a.id_ == b.id_ && a.text_ == b.text_ && a.copiedAt_ == b.copiedAt_;
    }

private:
    QUuid id_;
    QString text_;
    Date copiedAt_;
    ClipKind kind_ = ClipKind::text;
    QString oneLine_;
    qsizetype characterCount_ = 0;
};

} // namespace pellorin
