/*
 * Holds the one shared notifier, made on first use.
 */
#include "dock/LookNotifier.h"

namespace pellorin {

LookNotifier& LookNotifier::shared()
{
    static LookNotifier notifier;
    return notifier;
}

} // namespace pellorin
