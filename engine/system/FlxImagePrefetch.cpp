/*
 * Decodes PNG files on worker threads so that the main thread can collect finished bitmaps by
 * path. A job moves from Queued through Running to Done or Failed, and take marks it Gone; a job
 * still Queued when asked for goes straight to Gone. One mutex guards the job list, the states and
 * the counters, and decoding runs with it released. One condition variable signals new jobs,
 * finished decodes, budget changes and stopping. After release has joined the workers and emptied
 * the list, a later request can start again.
 */
#include "engine/system/FlxImagePrefetch.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/FlxG.h"
#include "engine/system/BitmapFrontEnd.h"
#include "engine/system/FlxAssets.h"
#include "platform/Allocator.h"
#include "platform/Assets.h"

namespace flx {

namespace {

using platform::BitmapData;

enum class JobState { Queued, Running, Done, Failed, Gone };

struct Job {
    std::string file;
    JobState state = JobState::Queued;
    Ref<BitmapData> bitmap;
    std::size_t bytes = 0;
};

int processorsAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts the processors this process may use, which can be fewer than the
    // machine has. The fallback may return 0 for unknown, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

class Prefetch {
public:
    // Destroying a std::thread that is still joinable terminates the program, so the workers must
    // be joined at exit too.
    ~Prefetch() { release(); }

    void request(const std::vector<std::string>& ids) {
        const int wanted = workerCount();
        if (wanted <= 0) return;
        std::size_t added = 0;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (const std::string& id : ids) {
                if (!FlxAssets::existsImage(id)) continue;
                if (FlxG::bitmap && FlxG::bitmap->get(id)) continue;
                const std::optional<std::string> file = platform::Assets::getPath(id);
                // Two ids with the same file share one job. A file whose earlier job is Gone can
                // be queued again.
                if (!file || live(*file)) continue;
                auto job = std::make_unique<Job>();
                job->file = *file;
                _jobs.push_back(std::move(job));
                ++_counts.requested;
                ++added;
            }
        }
        if (added == 0) return;
        // Large blocks mapped on their own: a picture freed on the main
        // thread goes back to the system whichever worker made it.
        platform::tuneAllocator();
        // A thread that cannot be started leaves its share to the others,
        // or to the takers, who decode what is still queued.
        while (static_cast<int>(_threads.size()) < wanted) {
            try {
                _threads.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        _changed.notify_all();
    }

    Ref<BitmapData> take(const std::string& file) {
        std::unique_lock<std::mutex> lock(_mutex);
        Job* job = live(file);
        if (!job) return nullptr;
        if (job->state == JobState::Queued) {
            // Marked Gone so that no worker decodes the file a second time while the caller does
            // it.
            job->state = JobState::Gone;
            ++_counts.direct;
            return nullptr;
        }
        // While a worker decodes it, the asker decodes the next queued one
        // (the next it will ask for) rather than sit idle.
        while (job->state == JobState::Running) {
            // Decoding releases the lock, so the loop tests the state again after each helping
            // decode. If the budget is full or nothing is queued, the asker sleeps until a change
            // is signalled.
            Job* next = _counts.heldBytes < _heldBudget ? nextQueued() : nullptr;
            if (next)
                decode(*next, lock);
            else
                _changed.wait(lock);
        }
        // Read before the state is overwritten. A failed job never entered the held counts, so it
        // must return before they are reduced.
        const bool failed = job->state == JobState::Failed;
        job->state = JobState::Gone;
        if (failed) {
            ++_counts.direct;
            return nullptr;
        }
        ++_counts.taken;
        --_counts.held;
        _counts.heldBytes -= job->bytes;
        // Taking a picture may bring the held bytes back under the budget, so waiting workers have
        // to look again.
        _changed.notify_all();
        return std::move(job->bitmap);
    }

    void release() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Set under the lock, or a worker that has just tested the flag but is not yet asleep
            // could miss the wake-up and block the join.
            _stopping = true;
        }
        _changed.notify_all();
        // Joined without the lock, because a worker finishing a decode needs it to store its
        // result and leave.
        for (std::thread& t : _threads) t.join();
        _threads.clear();
        // The pictures go here, on the main thread, after the workers.
        std::vector<std::unique_ptr<Job>> jobs;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            for (const auto& job : _jobs)
                if (job->state == JobState::Queued || job->state == JobState::Done) ++_counts.dropped;
            jobs.swap(_jobs);
            _counts.held = 0;
            _counts.heldBytes = 0;
            // Cleared for the next request, whose new workers would otherwise exit at once.
            _stopping = false;
        }
    }

    FlxImagePrefetch::Counts counts() {
        std::lock_guard<std::mutex> lock(_mutex);
        FlxImagePrefetch::Counts c = _counts;
        for (const auto& job : _jobs)
            if (job->state == JobState::Queued || job->state == JobState::Running) ++c.pending;
        return c;
    }
    void resetCounts() {
        std::lock_guard<std::mutex> lock(_mutex);
        // The held figures describe pictures still in the list, so they survive the reset; zeroing
        // them would make later takes count below zero. The peak restarts from the present amount.
        const int held = _counts.held;
        const std::size_t bytes = _counts.heldBytes;
        _counts = {};
        _counts.held = held;
        _counts.heldBytes = bytes;
        _counts.heldBytesPeak = bytes;
    }

    void setHeldBudget(std::size_t bytes) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _heldBudget = bytes;
        }
        _changed.notify_all();
    }

    std::optional<int> workersSetting;

    int workerCount() const {
        if (workersSetting) return std::max(0, *workersSetting);
        // One processor gives 0 workers and so no prefetching, two give 1, and eight give 7, cut
        // to 2.
        return std::clamp(processorsAvailable() - 1, 0, 2);
    }

private:
    // The request of this file that can still be taken; under the lock.
    Job* live(const std::string& file) const {
        for (const auto& job : _jobs)
            if (job->state != JobState::Gone && job->file == file) return job.get();
        return nullptr;
    }
    Job* nextQueued() const {
        for (const auto& job : _jobs)
            if (job->state == JobState::Queued) return job.get();
        return nullptr;
    }

    // Decodes a queued job with the lock released; under the lock.
    void decode(Job& job, std::unique_lock<std::mutex>& lock) {
        // Set before the lock is released, so no other thread picks the same job.
        job.state = JobState::Running;
        const std::string file = job.file;
        lock.unlock();
        Ref<BitmapData> bitmap;
        try {
            bitmap = BitmapData::fromPngFile(file);
        } catch (...) {
            // The asker decodes it again and meets the same failure itself.
            bitmap = nullptr;
        }
        lock.lock();
        if (bitmap) {
            // Four bytes a pixel: 1024 by 1024 is 4 MiB, so sixteen such pictures fill the default
            // budget. The casts come first so that the product is not computed in int.
            job.bytes = static_cast<std::size_t>(bitmap->width()) * static_cast<std::size_t>(bitmap->height()) * 4;
            job.bitmap = std::move(bitmap);
            job.state = JobState::Done;
            ++_counts.held;
            _counts.heldBytes += job.bytes;
            _counts.heldBytesPeak = std::max(_counts.heldBytesPeak, _counts.heldBytes);
        } else {
            job.state = JobState::Failed;
            ++_counts.failed;
        }
        _changed.notify_all();
    }

    void work() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            if (!_stopping && !(nextQueued() && _counts.heldBytes < _heldBudget)) {
                // Idle: the decoder's working buffers, as big as the largest
                // picture this thread read, go back until the next job.
                lock.unlock();
                BitmapData::releaseDecodeScratch();
                lock.lock();
            }
            // The predicate is tested before sleeping, so a job queued while the lock was released
            // above is not missed. The budget is checked only before a decode starts, so pictures
            // then in progress can push the held bytes past it.
            _changed.wait(lock, [&] { return _stopping || (nextQueued() && _counts.heldBytes < _heldBudget); });
            if (_stopping) return;
            decode(*nextQueued(), lock);
        }
    }

    std::mutex _mutex;
    std::condition_variable _changed;  // a job's state, the budget or stopping
    // Held by pointer so that a Job stays at its address when request grows the list during an
    // unlocked decode. Entries leave only in release, after the workers have ended.
    std::vector<std::unique_ptr<Job>> _jobs;
    std::vector<std::thread> _threads;
    bool _stopping = false;
    std::size_t _heldBudget = FlxImagePrefetch::kDefaultHeldBudget;
    FlxImagePrefetch::Counts _counts;
};

Prefetch& prefetch() {
    static Prefetch instance;
    return instance;
}

}  // namespace

void FlxImagePrefetch::request(const std::vector<std::string>& ids) { prefetch().request(ids); }

Ref<BitmapData> FlxImagePrefetch::take(const std::string& file) { return prefetch().take(file); }

void FlxImagePrefetch::release() { prefetch().release(); }

FlxImagePrefetch::Counts FlxImagePrefetch::counts() { return prefetch().counts(); }

void FlxImagePrefetch::resetCounts() { prefetch().resetCounts(); }

// Threads already running are not stopped: going from 2 workers to 1 takes effect only once
// release has ended them.
void FlxImagePrefetch::setWorkers(std::optional<int> workers) { prefetch().workersSetting = workers; }

int FlxImagePrefetch::workers() { return prefetch().workerCount(); }

// Raising the budget wakes waiting workers; lowering it drops no finished picture, it only delays
// further decodes.
void FlxImagePrefetch::setHeldBudget(std::size_t bytes) { prefetch().setHeldBudget(bytes); }

}  // namespace flx
