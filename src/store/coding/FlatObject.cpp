/*
 * Collects an object's members in arrival order, where only the first used_ slots count and next()
 * hands out the others again after clear(), while the free functions on top add the rules for null
 * and missing members.
 */
#include "store/coding/FlatObject.h"

namespace pellorin::coding {

FlatObject::Member& FlatObject::next(std::string_view key)
{
    // Growing the vector can move its slots, so a reference from an earlier add must not be used
    // after the next one.
    if (used_ == members_.size())
        members_.emplace_back();
    Member& slot = members_[used_++];
    slot.key.assign(key);
    return slot;
}

Json& FlatObject::add(std::string_view key)
{
    Member& slot = next(key);
    slot.value = nullptr;
    return slot.value;
}

std::string& FlatObject::addString(std::string_view key)
{
    Member& slot = next(key);
    if (!slot.value.is_string())
        slot.value = std::string();
    auto& text = slot.value.get_ref<std::string&>();
    text.clear();
    return text;
}

const Json* FlatObject::find(std::string_view key) const
{
    for (std::size_t i = used_; i-- > 0;) {
        if (members_[i].key == key)
            return &members_[i].value;
    }
    return nullptr;
}

const Json* member(const FlatObject& object, std::string_view key)
{
    // The last value decides: a null after a real value makes the key missing.
    const Json* found = object.find(key);
    return found && !found->is_null() ? found : nullptr;
}

const Json& required(const FlatObject& object, std::string_view key)
{
    if (const Json* found = member(object, key))
        return *found;
    throw DecodingError("missing key: " + std::string(key));
}

} // namespace pellorin::coding
