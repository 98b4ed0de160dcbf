/*
 * Resolves stored colour indices to papers, names and inks. Colour, name and ink lookups wrap
 * their index through slot, so none can read outside the nine entries. Only paperIndex gives -1
 * its special meaning, so an index that may follow the dock goes through it first.
 */
#include "store/model/StickyPalette.h"

#include <QCoreApplication>

namespace pellorin {

namespace {

std::size_t slot(std::int64_t index)
{
    // A C++ remainder takes the sign of the dividend, hence the second step: -2 % 9 is -2, plus 9
    // is 7.
    const std::int64_t count = StickyPalette::paperCount;
    return static_cast<std::size_t>(((index % count) + count) % count);
}

} // namespace

int StickyPalette::paperIndex(std::int64_t colorIndex, bool darkLook)
{
    if (colorIndex == followDockLook)
        return darkLook ? 8 : 6;
    return static_cast<int>(slot(colorIndex));
}

StickyColour StickyPalette::paperColour(std::int64_t index)
{
    return paperColours[slot(index)];
}

const std::array<const char*, 9>& StickyPalette::paperNames()
{
    static constexpr std::array<const char*, 9> names{
        QT_TRANSLATE_NOOP("StickyPalette", "Yellow"), QT_TRANSLATE_NOOP("StickyPalette", "Orange"),
        QT_TRANSLATE_NOOP("StickyPalette", "Pink"),   QT_TRANSLATE_NOOP("StickyPalette", "Green"),
        QT_TRANSLATE_NOOP("StickyPalette", "Blue"),   QT_TRANSLATE_NOOP("StickyPalette", "Violet"),
        QT_TRANSLATE_NOOP("StickyPalette", "White"),  QT_TRANSLATE_NOOP("StickyPalette", "Grey"),
        QT_TRANSLATE_NOOP("StickyPalette", "Black"),
    };
    static_assert(names.size() == paperColours.size());
    return names;
}

QString StickyPalette::paperName(std::int64_t index)
{
    return QCoreApplication::translate("StickyPalette", paperNames()[slot(index)]);
}

StickyColour StickyPalette::ink(std::int64_t paperIndex)
{
    const StickyColour paper = paperColour(paperIndex);
    // Weights the channels as stored, without undoing the sRGB curve. Pink comes to about 0.61 and
    // takes dark ink; Black, near 0.10, takes light ink.
    const double luminance = 0.2126 * paper.red / 255.0 + 0.7152 * paper.green / 255.0 + 0.0722 * paper.blue / 255.0;
    return luminance > 0.55 ? darkInk : lightInk;
}

} // namespace pellorin
