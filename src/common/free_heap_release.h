#pragma once

class QJSEngine;

namespace tvr {

// Hands the allocator's free memory back to the system shortly after a large
// release (a long conversation left): the C library keeps freed heap pages
// otherwise, and the process would stay at its peak size. Repeated calls
// within the delay make one release; a no-op where the allocator has no
// such call.
//
// `engine`, when given, is the script engine of the views that showed what
// was released: its collector runs first, so that the script values those
// views held (role values, bindings' results, wrappers of deleted items) go
// now, not whenever the engine next runs short, pinning the heap pages the
// release would free.
void releaseFreeHeapSoon(QJSEngine *engine = nullptr);

} // namespace tvr
