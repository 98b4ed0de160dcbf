/*
 * Turns the store's persistence URL into the rows of a settings section. The constructor reads the
 * URL once: without one it adds a single line of text and stops, leaving the other widget pointers
 * null; with one it builds the rows, connects sync() to the store's changes and calls it for the
 * first fill. Each sync() looks at the file and the home folder again, through the two free
 * functions, while the path stays the one found at construction.
 */
#include "settings/DataLocationSection.h"

#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "store/AppStore.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QUrl>
#include <QtMath>

#include <algorithm>

namespace pellorin {

namespace {

// The state file's path: as wide as its one line (up to its maximum width) when the row has
// the room, else wrapped in the row's free width, breaking after a "/" where it can. A
// word-wrapped QLabel's own hint is a narrow guess that wraps a short path onto three lines.
class PathLabel final : public QLabel {
public:
    QSize sizeHint() const override
    {
        const QMargins margins = contentsMargins();
        // Rounded up, since a width short by a fraction of a pixel would wrap the end of the line.
        // margin() counts twice, once for each side.
        const int natural = qCeil(QFontMetricsF(font()).horizontalAdvance(text())) + margins.left() + margins.right()
            + 2 * margin();
        const int width = std::min(natural, maximumWidth());
        return {width, heightForWidth(width)};
    }
};

} // namespace

QString abbreviatedPath(const QString& path, const QString& home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    // Drops a trailing slash, so that "/home/u/" and "/home/u" give the same result.
    const QString root = home.endsWith(QLatin1Char('/')) ? home.chopped(1) : home;
    if (path == root)
        return QStringLiteral("~");
    // The added slash keeps a neighbour such as "/home/u2/x" from matching "/home/u". mid() leaves
    // the slash in: "/home/u/a/b" becomes "~/a/b".
    if (path.startsWith(root + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(root.size());
    return path;
}

QString stateFileSizeText(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() < 1)
        return DataLocationSection::tr("Not written yet");
    // SI units count in thousands: 1500 bytes read as 1.5 kB, with the decimal mark of the user's
    // locale.
    return QLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeSIFormat);
}

DataLocationSection::DataLocationSection(AppStore& store, Reveal reveal, QWidget* parent)
    : FormSection(tr("Data"), parent), store_(store), reveal_(std::move(reveal))
{
    const std::optional<QString> url = store_.persistence().url();
    if (url)
        path_ = QUrl(*url).isLocalFile() ? QUrl(*url).toLocalFile() : *url;
    if (!url) {
        inMemory_ = new QLabel(tr("This copy is holding its state in memory."));
        addRow(inMemory_);
        return;
    }
    location_ = new PathLabel;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    location_->setFont(mono);
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    location_->setWordWrap(true);
    location_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // sizeHint() takes this as its cap, so a longer path wraps instead of widening the row.
    location_->setMaximumWidth(320);
    // At most three lines.
    location_->setMaximumHeight(qCeil(QFontMetricsF(mono).lineSpacing() * 3));
    addRow(new SettingLabel(tr("Location"), tr("The one file your tasks, notes, assets and settings are kept in. "
                                               "Nothing is sent anywhere and there is no account.")),
           location_);
    size_ = new QLabel;
    addRow(new SettingLabel(tr("Size"), tr("How much the file takes up right now. Old days are trimmed from the "
                                           "records as they pass, so it stays small.")),
           size_);
    show_ = new SettingsButton(tr("Show in Folder"));
    connect(show_, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (reveal_)
            reveal_(path_);
    });
    addRow(new SettingLabel(tr("In the file manager"),
                            tr("Selects the file in the file manager, for a copy or a backup of your own.")),
           show_);
    connect(&store_, &AppStore::changed, this, &DataLocationSection::sync);
    sync();
}

void DataLocationSection::sync()
{
    // Null for a store in memory, where size_ is null too.
    if (!location_)
        return;
    location_->setText(abbreviatedPath(path_, QDir::homePath()));
    size_->setText(stateFileSizeText(path_));
}

} // namespace pellorin
