/*
 * Numbers each thing from one upward through a shared atomic counter.
 */
#include "bpanel/BPanelThing.h"

std::atomic<int> BPanelThing::_id{0};

BPanelThing::BPanelThing() : id(_id.fetch_add(1, std::memory_order_relaxed) + 1)
{
}
