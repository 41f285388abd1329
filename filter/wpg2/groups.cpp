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
  groups.append(item);  // grows by the array's step; throws when memory is spent
}

void WPG2::groupCountdown() {
  if (groups.count == 0) return;
  // Only the innermost open group counts.
  GroupItem& top = groups[groups.count - 1];
  if (top.remaining != 0) --top.remaining;
  if (top.remaining == 0) --groups.count;
}

}  // namespace glib
