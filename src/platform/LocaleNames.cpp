#include "platform/LocaleNames.h"

#include <QtGlobal>

namespace pellorin::LocaleNames {

QString fromEnvironment(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("C");
}

QByteArray icuId(const QString& name)
{
    QString id = name.trimmed();
    const qsizetype at = id.indexOf(QLatin1Char('@'));
    const QString modifier = at >= 0 ? id.mid(at) : QString();
    if (at >= 0)
        id.truncate(at);
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        id.truncate(dot);
    if (id.isEmpty() || id == QLatin1String("C") || id == QLatin1String("POSIX"))
        return QByteArrayLiteral("en_US_POSIX");
    return (id + modifier).toUtf8();
}

} // namespace pellorin::LocaleNames
