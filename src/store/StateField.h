#pragma once

#include "store/AppStore.h"

#include <QObject>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace pellorin {

namespace stateField {

// The kept copy of a field: the plain value a projection reads, references made values, in a
// tuple element by element.
template <class T>
struct Kept {
    using type = std::remove_cvref_t<T>;
};
template <class... Ts>
struct Kept<std::tuple<Ts...>> {
    using type = std::tuple<std::remove_cvref_t<Ts>...>;
};

template <class Projection>
inline constexpr bool overState = std::is_invocable_v<const Projection&, const AppState&>;

template <class Projection>
decltype(auto) read(const AppStore& store, const Projection& projection)
{
    if constexpr (overState<Projection>)
        return std::invoke(projection, store.state());
    else
        return std::invoke(projection, store);
}

template <class Projection>
using Value = typename Kept<decltype(read(std::declval<const AppStore&>(), std::declval<const Projection&>()))>::type;

// One follower: the projection, the receiver's slot and the value last seen, kept in the
// connection.
template <class Projection, class Receiver, class Slot>
struct Follower {
    const AppStore* store;
    Receiver* receiver;
    Projection projection;
    Slot slot;
    Value<Projection> last;

    void operator()()
    {
        decltype(auto) value = read(*store, projection);
        if (value == last)
            return;
        last = std::forward<decltype(value)>(value);
        if constexpr (std::is_member_function_pointer_v<Slot>) {
            if constexpr (std::is_invocable_v<Slot&, Receiver*, const Value<Projection>&>)
                std::invoke(slot, receiver, std::as_const(last));
            else
                std::invoke(slot, receiver);
        } else if constexpr (std::is_invocable_v<Slot&, const Value<Projection>&>) {
            std::invoke(slot, std::as_const(last));
        } else {
            std::invoke(slot);
        }
    }
};

} // namespace stateField

// Follows one field of what a store publishes: `projection` maps it to the field, and
// `slot` (a member of `receiver`, or any callable) is called, with the new value or with
// nothing, each time the field differs from the value last seen. The value current when
// following starts is the first seen and is not delivered; repeats are dropped. Following
// ends with the receiver (or the store).
//
// A projection over the state (`const AppState&`) is read each time the state is written;
// one over the store (`const AppStore&`) on everything the store announces, the time of its
// tick and the view-shared fields included. It may return a value, a reference into the
// state (copied only when it changed), or a tuple of either for a view that reads several:
//
//     followState(store, this, [](const AppState& state) { return state.appearance.dockEdge; },
//                 &DockWindowController::moveToEdge);
//     followState(store, this, [](const AppState& state) { return std::tie(state.notes, state.clock); },
//                 [this] { refresh(); });
//
// With Qt::QueuedConnection the field is read when the call runs, on the receiver's thread.
template <class Projection, class Receiver, class Slot>
QMetaObject::Connection followState(const AppStore& store, Receiver* receiver, Projection projection, Slot slot,
                                    Qt::ConnectionType type = Qt::AutoConnection)
{
    using Follower = stateField::Follower<Projection, Receiver, Slot>;
    stateField::Value<Projection> first = stateField::read(store, projection);
    Follower follower{&store, receiver, std::move(projection), std::move(slot), std::move(first)};
    if constexpr (stateField::overState<Projection>)
        return QObject::connect(&store, &AppStore::stateChanged, receiver, std::move(follower), type);
    else
        return QObject::connect(&store, &AppStore::changed, receiver, std::move(follower), type);
}

} // namespace pellorin
