#pragma once
// The process's allocator settings, made once before the first window:
//
// - Blocks of 4 MiB and more are mapped on their own. A picture decoded on
//   a worker and freed on the main thread then goes back to the system at
//   once, whichever thread made it; with the allocator's sliding threshold
//   the first large block freed would raise the threshold to its size and
//   the sheets after it would stay in the workers' heaps.
// - Free memory at the top of a heap is kept up to 128 MiB rather than
//   handed back as soon as a free reaches it. The GL driver takes a frame's
//   scene storage in many small blocks and frees them at the frame's end;
//   handed back, they were faulted in page by page on every next frame.
//   What a load frees goes back in bulk where the game asks for it (a state
//   switch trims the heaps once its create is done).
// - Every thread allocates from the one heap the main thread uses. In a heap
//   of its own, the drawing thread's frame of driver storage (some 20 MiB
//   at 100,000 quads) spilled into an extra heap that was made at the start
//   of every frame and unmapped at its end, about 2,000 page faults a frame.
//   The threads that allocate while the game runs (the drawing thread, the
//   driver's) do it a few times a frame, so they seldom wait for one another.
namespace platform {

void tuneAllocator();

// Large blocks in huge pages: where the system hands out transparent huge
// pages only to memory that asks for them, the program starts itself again
// (same arguments, same process) with the C library's allocator set to ask
// for them (GLIBC_TUNABLES=glibc.malloc.hugetlb=1, added to any tunables
// already set). A sheet decoded into fresh memory and the driver's texture
// storage for it are otherwise faulted in 4 KiB at a time; on a virtual
// machine those faults cost more than the decode. Does nothing when the
// setting is already there, when the system gives huge pages to everything
// or to nothing, in a privileged (set-user-id) process or under valgrind
// (which the restarted program would leave); if the restart fails the
// program goes on as it is. Call first in main, before any thread.
void preferLargePages();

}  // namespace platform
