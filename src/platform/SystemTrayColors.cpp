/*
 * Finds the window that owns the tray selection of the default screen and reads the colour
 * property from it. Each step needs the result of the one before, and a failure at any of them
 * gives none.
 */
#include "platform/SystemTrayColors.h"

#include "platform/X11Connection.h"
#include "platform/X11WindowShared.h"

#include <QByteArray>

#include <array>
#include <cstring>

namespace pellorin {

using X11Window::Reply;

std::optional<QColor> systemTrayForeground()
{
    xcb_connection_t* c = X11Window::connection();
    if (c == nullptr)
        return std::nullopt;
    const QByteArray screen = QByteArray::number(X11Window::defaultScreenNumber());
    // For screen 0 the name is _NET_SYSTEM_TRAY_S0.
    const xcb_atom_t selection = X11Window::atom(c, "_NET_SYSTEM_TRAY_S" + screen, true);
    const xcb_atom_t colors = X11Window::atom(c, "_NET_SYSTEM_TRAY_COLORS", true);
    if (selection == XCB_ATOM_NONE || colors == XCB_ATOM_NONE)
        return std::nullopt;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    // Twelve cardinals: the normal, error, warning and success colours, red, green and blue
    // each from 0 to 65535. Only the first three are read.
    const Reply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, owner->owner, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr));
    // This length is in bytes, so 12 means three 32-bit channels; the 12 in the request counts
    // 32-bit units.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 12)
        return std::nullopt;
    std::array<uint32_t, 3> rgb{};
    std::memcpy(rgb.data(), xcb_get_property_value(property.get()), sizeof(rgb));
    for (uint32_t& channel : rgb) {
        // The casts below keep only the low 16 bits, which would turn 65536 into 0, so one channel
        // out of range rejects the whole colour.
        if (channel > 0xFFFF)
            return std::nullopt;
    }
    return QColor::fromRgba64(static_cast<quint16>(rgb[0]), static_cast<quint16>(rgb[1]),
                              static_cast<quint16>(rgb[2]));
}

} // namespace pellorin
