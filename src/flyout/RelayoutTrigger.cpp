/*
 * Compares a freshly read key with the one kept and signals only when they differ.
 */
#include "flyout/RelayoutTrigger.h"

namespace pellorin {

RelayoutTrigger::RelayoutTrigger(Key key, QObject* parent) : QObject(parent), key_(std::move(key)), last_(key_())
{
}

void RelayoutTrigger::check()
{
    QString key = key_();
    if (key == last_)
        return;
    // Kept before the signal, so a slot that calls check() does not fire again for the same key.
    last_ = std::move(key);
    emit fired();
}

} // namespace pellorin
