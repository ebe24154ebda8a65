#pragma once
// Pictures decoded ahead of their use. A screen that knows which image
// assets its set-up is about to load names them here, in the order it will
// load them; a few worker threads read and decode their files while the
// set-up goes on, and FlxAssets::getBitmapData takes a finished picture
// instead of decoding the file itself.
//
// Only pure work leaves the main thread: a file's bytes become the pixels of
// a bitmap that no other code sees until it is taken. Ids are resolved here,
// on the main thread; graphics are made and cached, failures reported and
// warnings written by the loaders, on the main thread, in the order of the
// loads, exactly as without a prefetch:
// - a picture asked for before its decode began leaves the queue, and the
//   asker decodes it as usual; one being decoded is waited for;
// - a decode that failed is never handed out: the asker reads the file
//   again itself, so the error it throws (and what its caller writes) is the
//   direct load's own;
// - finished pictures nobody took yet are kept up to a budget of pixel bytes
//   (heldBudget); beyond it the workers wait for takers;
// - release() drops every picture not taken, waits for the decodes still
//   running and ends the workers. The game calls it when a state's create is
//   over, so a picture the set-up did not load after all costs one decode and
//   is freed before the first frame.
//
// Main thread only (the workers are internal).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/Ref.h"
#include "platform/display/BitmapData.h"

namespace flx {

class FlxImagePrefetch {
public:
    FlxImagePrefetch() = delete;

    // Queues the decodes of these image assets, skipping ids without an
    // image asset or file and those the graphics cache already holds, and
    // starts the workers. Does nothing when there are no workers.
    static void request(const std::vector<std::string>& ids);
    // The decoded picture of this resolved file, waiting for a decode that
    // is running; null when none was requested, when its decode had not
    // started (it is dropped from the queue) or when it failed.
    static Ref<platform::BitmapData> take(const std::string& file);
    // Drops what nobody took and ends the workers (see above).
    static void release();

    struct Counts {
        int requested = 0;  // decodes queued
        int taken = 0;      // pictures handed out
        int direct = 0;     // asked for before their decode began, or failed
        int dropped = 0;    // decoded or queued, then released untaken
        int failed = 0;     // decodes that failed (the asker decodes again)
        int pending = 0;    // queued or being decoded
        int held = 0;       // finished, not taken yet
        std::size_t heldBytes = 0;
        std::size_t heldBytesPeak = 0;  // the most held at once
    };
    static Counts counts();
    static void resetCounts();

    // Workers of the next request: by default one less than the processors
    // this process may run on, at most 2 (the main thread decodes too, and
    // every worker keeps a decoder's working buffers while it runs); 0 turns
    // prefetching off. nullopt goes back to the default.
    static void setWorkers(std::optional<int> workers);
    static int workers();
    // Pixel bytes of finished, untaken pictures beyond which the workers
    // wait (default 64 MiB).
    static void setHeldBudget(std::size_t bytes);
    static constexpr std::size_t kDefaultHeldBudget = std::size_t(64) << 20;
};

}  // namespace flx
