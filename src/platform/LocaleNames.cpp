/*
 * Picks a locale name from the environment and turns it into an ICU id, reading a C locale as US
 * English. Character set and modifier are cut off before a name is compared with the C names.
 */
#include "platform/LocaleNames.h"

#include <QLocale>
#include <QtGlobal>

namespace pellorin::LocaleNames {

namespace {

// The name without its character set and modifier: "de_DE.UTF-8@euro" gives "de_DE".
QString bareName(const QString& name)
{
    QString id = name.trimmed();
    if (const qsizetype at = id.indexOf(QLatin1Char('@')); at >= 0)
        id.truncate(at);
    if (const qsizetype dot = id.indexOf(QLatin1Char('.')); dot >= 0)
        id.truncate(dot);
    return id;
}

} // namespace

QString fromEnvironment(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

bool isCLocale(const QString& name)
{
    const QString bare = bareName(name);
    return bare.isEmpty() || bare == QLatin1String("C") || bare == QLatin1String("POSIX");
}

QByteArray icuId(const QString& name)
{
    if (isCLocale(name))
        return QByteArrayLiteral("en_US");
    const QString trimmed = name.trimmed();
    const qsizetype at = trimmed.indexOf(QLatin1Char('@'));
    const QString modifier = at >= 0 ? trimmed.mid(at) : QString();
    // The character set stands between name and modifier, so both ends are joined again:
    // "ca_ES.UTF-8@valencia" gives "ca_ES" plus "@valencia".
    return (bareName(name) + modifier).toUtf8();
}

void useEnglishForCLocale()
{
    // Changes what QLocale() gives from here on; QLocale::system() still reports the C locale.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace pellorin::LocaleNames
