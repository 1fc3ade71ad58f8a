#pragma once

namespace tvr {

// Hands the allocator's free memory back to the system shortly after a large
// release (a long conversation left): the C library keeps freed heap pages
// otherwise, and the process would stay at its peak size. Repeated calls
// within the delay make one release; a no-op where the allocator has no
// such call.
void releaseFreeHeapSoon();

} // namespace tvr
