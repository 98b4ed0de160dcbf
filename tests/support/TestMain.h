#pragma once

#include <QString>

namespace pellorin::test {

// Whether `message` (one of Qt's, or a line of a program's output) says that a widget could not
// be painted: a painter that did not begin or end, a graphics effect that lost its source.
inline bool isPaintingWarning(const QString& message)
{
    for (const char* sign : {"QPainter::", "Painter not active", "QWidgetEffectSourcePrivate"}) {
        if (message.contains(QLatin1String(sign)))
            return true;
    }
    return false;
}

// The fresh home folder the test program runs in (HOME and the XDG folders point into it).
QString testHome();

} // namespace pellorin::test
