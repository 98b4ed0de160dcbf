#include "settings/DataLocationSection.h"

#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "store/AppStore.h"

#include <QDir>
#include <QFontDatabase>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QUrl>

namespace pellorin {

QString abbreviatedPath(const QString& path, const QString& home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return path;
    const QString root = home.endsWith(QLatin1Char('/')) ? home.chopped(1) : home;
    if (path == root)
        return QStringLiteral("~");
    if (path.startsWith(root + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(root.size());
    return path;
}

QString stateFileSizeText(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() < 1)
        return DataLocationSection::tr("Not written yet");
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
    location_ = new QLabel;
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    location_->setFont(mono);
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    location_->setWordWrap(true);
    location_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    location_->setMaximumWidth(320);
    addRow(new SettingLabel(tr("Location"), tr("The one file your tasks, notes, assets and settings are kept in. "
                                               "Nothing is sent anywhere and there is no account.")),
           location_);
    size_ = new QLabel;
    addRow(new SettingLabel(tr("Size"), tr("How much the file takes up right now. Old days are trimmed from the "
                                           "records as they pass, so it stays small.")),
           size_);
    show_ = new SettingsButton(tr("Show in Folder"));
    connect(show_, &QAbstractButton::clicked, this, [this] {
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
    if (!location_)
        return;
    location_->setText(abbreviatedPath(path_, QDir::homePath()));
    size_->setText(stateFileSizeText(path_));
}

} // namespace pellorin
