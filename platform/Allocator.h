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
namespace platform {

void tuneAllocator();

}  // namespace platform
