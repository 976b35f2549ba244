#pragma once

// The memory a scan used goes back to the system when the scan, or the
// function that held its page, ends: an idle program returns to its size
// before the scan at once.

namespace acquisition::pagememory {

// Gives the allocator's free memory back to the system.
void giveBack();
// Every thread allocates from the main heap, whose free memory giveBack()
// returns whole. Threads with heaps of their own (the encoders' workers)
// would each keep megabytes of freed memory that no trim returns. Called at
// the program's start, before it has threads.
void shareOneHeap();

}  // namespace acquisition::pagememory
