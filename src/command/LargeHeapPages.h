#pragma once

namespace orvik {

// Asks for the heap to be backed by 2 MB pages where the kernel offers them on request
// (transparent huge pages in "madvise" mode; "always" needs no asking, "never" refuses). A
// command that reads a large application index touches thousands of fresh 4 KB heap pages, and
// each costs a page fault: on a virtual machine those faults were a fifth of a cold query over
// 10,000 applications. With 2 MB pages one fault serves 512 of them. For short-lived commands
// only: the heap is grown by its reserve at once and kept, which a long-running program should
// not do. Quietly does nothing where any step fails.
void useLargeHeapPages();

}  // namespace orvik
