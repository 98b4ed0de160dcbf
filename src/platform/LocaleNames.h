#pragma once

#include <QByteArray>
#include <QString>

// The locale names of the environment, as the C library reads them.
namespace pellorin::LocaleNames {

// The locale of one category: LC_ALL, else the category's own variable ("LC_TIME",
// "LC_MONETARY"), else LANG, read now; "C" when none of them is set (empty counts as unset).
QString fromEnvironment(const char* category);

// ICU's locale id for an environment name: the character set dropped ("de_DE.UTF-8" gives
// "de_DE"), a modifier kept ("ca_ES@valencia"), and "C" or "POSIX" read as "en_US_POSIX".
QByteArray icuId(const QString& name);

} // namespace pellorin::LocaleNames
