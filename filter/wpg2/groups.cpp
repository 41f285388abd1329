// SPDX-License-Identifier: MIT
// Groups: a group record announces how many member records follow it. The
// stack only follows the nesting; members are drawn with their own
// attribute blocks, so nothing else reads it.
#include <cstdint>

#include "filter/wpg2/wpg2.h"

namespace glib {

void WPG2::handleGroup() {
  GroupItem item;
  item.flags = readObjectAttributes();
  item.transform = transform;
  // The count includes the group record itself, counted down in its own epilogue.
  item.remaining = header.extension + 1;
  // Doubled when full: growing by the array's fixed step would copy the stack
  // once per step, so a file of deeply nested groups would load in time
  // quadratic in its size. Throws when memory is spent.
  if (groups.count == groups.capacity && groups.capacity != 0 && groups.capacity <= UINT32_MAX / 2)
    groups.reserve(groups.capacity * 2);
  groups.append(item);
}

void WPG2::groupCountdown() {
  if (groups.count == 0) return;
  // Only the innermost open group counts.
  GroupItem& top = groups[groups.count - 1];
  if (top.remaining != 0) --top.remaining;
  if (top.remaining == 0) --groups.count;
}

}  // namespace glib
