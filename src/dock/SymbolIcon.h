#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <vector>

namespace pellorin {

// Symbols are named by dotted names ("bolt.fill", "chevron.left", "fork.knife") and drawn
// from the Phosphor icon set, which the build puts into the program's resources under
// :/icons/ (see cmake/Icons.cmake). One table maps every name the program uses to an icon: a
// name ending in ".fill" takes the icon's fill weight, any other name its regular weight, or
// its bold weight where a view draws the symbol bold.
struct SymbolMapping {
    const char* name;    // "bolt.fill"
    const char* phosphor; // "lightning": the icon, without weight
};

// The stroke weight of a symbol that has no ".fill" in its name.
enum class SymbolWeight { regular, bold };

// The whole table, in no particular order.
const std::vector<SymbolMapping>& symbolTable();

// The icon file a name draws, relative to the icon set ("fill/lightning-fill.svg"), or an
// empty text for a name the table does not know.
// A bold name gives "bold/<icon>-bold.svg"; a ".fill" name has one weight only.
QString symbolFile(const QString& name, SymbolWeight weight = SymbolWeight::regular);

// Whether `name` is in the table and its icon is in the resources.
bool symbolAvailable(const QString& name, SymbolWeight weight = SymbolWeight::regular);

// `name` drawn in `color` (its alpha included), fitted and centred in `size` logical pixels,
// for a device pixel ratio of `devicePixelRatio`. A name that is not available gives a drawn
// placeholder, a ring, of the same size and colour; an empty size gives a null pixmap.
// Rendered pixmaps are cached. A bold symbol missing from the resources is drawn regular.
QPixmap symbolPixmap(const QString& name, const QSizeF& size, const QColor& color, qreal devicePixelRatio = 1,
                     SymbolWeight weight = SymbolWeight::regular);

// An icon that draws `name` in `color` at whatever size it is asked for, in every mode.
QIcon symbolIcon(const QString& name, const QColor& color);

// The resource path of the tray glyph, a one-colour template of our own.
QString menuBarIconPath();
// The tray glyph as the program draws it: a light body inside a dark edge round every shape,
// so that on any background one of the two stands out from it by 3:1 or more: the body on a
// dark one, the edge on a light one.
QIcon menuBarIcon();

} // namespace pellorin
