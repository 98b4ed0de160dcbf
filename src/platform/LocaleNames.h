#pragma once

#include <QByteArray>
#include <QString>

// The locale names of the environment, as the C library reads them, and what the program's
// formatters make of them. A C locale ("C", "POSIX", "C.UTF-8", or nothing set) means that
// no language was chosen: every formatter, ICU's and Qt's, reads it as English (United
// States), decided here.
namespace pellorin::LocaleNames {

// The locale of one category: LC_ALL, else the category's own variable ("LC_TIME",
// "LC_MONETARY"), else LANG, read now; "C" when none of them is set (empty counts as unset).
QString fromEnvironment(const char* category);

// Whether the name is a C locale: empty, "C" or "POSIX", with any character set or modifier.
bool isCLocale(const QString& name);

// ICU's locale id for an environment name: the character set dropped ("de_DE.UTF-8" gives
// "de_DE"), a modifier kept ("ca_ES@valencia"), and a C locale read as "en_US".
QByteArray icuId(const QString& name);

// Makes Qt's default locale English (United States) when the system's is the C locale, so
// that QLocale() formats as ICU's formatters do; any other system locale is left as it is.
// Called once at start, after the application object exists.
void useEnglishForCLocale();

} // namespace pellorin::LocaleNames
