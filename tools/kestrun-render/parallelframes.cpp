/*
 * Draws the frames of a flight on several threads and hands them to one consumer in order. Workers
 * claim indices under a mutex, draw outside it and leave each product in a map. The calling thread
 * waits for the next index in line and removes it, which lets the workers claim further ones. When
 * one worker is enough, the same callbacks run in a plain loop without threads.
 */
#include "parallelframes.h"

#include "flightclock.h"
#include "framerenderer.h"

extern "C" {
#include <libavutil/frame.h>
}

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

void AvFrameFree::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

namespace {

int AheadOf(const FlightWork& work)
{
    // 4 jobs with ahead at 0 give a limit of 8.
    return work.ahead > 0 ? work.ahead : 2 * work.jobs;
}

class Flight {
public:
    Flight(const FlightWork& work, const MakeFrame& make)
        : m_work(work), m_make(make), m_count(work.frames / work.every)
    {
    }

    void work(int worker)
    {
        FrameRenderer renderer(*m_work.start, m_work.scale, m_work.light, m_work.view, m_work.world,
                               m_work.solid, m_work.path);
        for (;;) {
            int index = 0;
            {
                std::unique_lock lock(m_mutex);
                // With a limit of 8 and frame 1 not yet taken, indices 1 to 8 can be claimed and 9
                // waits. The index the consumer needs next is within the limit, so the two sides
                // cannot wait for each other.
                m_claimable.wait(lock, [&] {
                    return m_stopped || m_nextClaim > m_count
                        || m_nextClaim < m_nextTake + aheadLimit();
                });
                if (m_stopped || m_nextClaim > m_count)
                    return;
                index = m_nextClaim++;
            }
            const int frame = index * m_work.every;
            FrameProduct product;
            renderer.render(PositionOfFrame(frame, m_work.fps));
            m_make(worker, renderer, frame, product);
            {
                std::lock_guard lock(m_mutex);
                m_done.emplace(index, std::move(product));
            }
            m_ready.notify_all();
        }
    }

    bool take(const TakeFrame& take)
    {
        for (int index = 1; index <= m_count; ++index) {
            FrameProduct product;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [&] { return m_done.count(index) != 0; });
                auto it = m_done.find(index);
                product = std::move(it->second);
                m_done.erase(it);
                // Moved on before the callback runs, so the frame being consumed no longer counts
                // against the limit and the workers draw on meanwhile.
                m_nextTake = index + 1;
            }
            m_claimable.notify_all();
            if (!take(index * m_work.every, product)) {
                // A worker in the middle of a frame still finishes it; the others return instead
                // of claiming.
                stop();
                return false;
            }
        }
        return true;
    }

    void stop()
    {
        {
            // Set under the mutex, or a worker between testing its condition and falling asleep
            // could miss the wake-up.
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_claimable.notify_all();
    }

private:
    int aheadLimit() const { return AheadOf(m_work); }

    const FlightWork& m_work;
    const MakeFrame& m_make;
    // Rounded down: 12 frames with every at 5 give indices 1 and 2, frames 5 and 10.
    const int m_count;
    std::mutex m_mutex;
    std::condition_variable m_claimable;
    std::condition_variable m_ready;
    std::map<int, FrameProduct> m_done;
    int m_nextClaim = 1;
    int m_nextTake = 1;
    bool m_stopped = false;
};

} // namespace

bool RunFlight(const FlightWork& work, const MakeFrame& make, const TakeFrame& take)
{
    const int workers = std::min(work.jobs, AheadOf(work));
    if (workers <= 1) {
        FrameRenderer renderer(*work.start, work.scale, work.light, work.view, work.world, work.solid,
                               work.path);
        for (int frame = work.every; frame <= work.frames; frame += work.every) {
            FrameProduct product;
            renderer.render(PositionOfFrame(frame, work.fps));
            make(0, renderer, frame, product);
            if (!take(frame, product))
                return false;
        }
        return true;
    }
    Flight flight(work, make);
    std::vector<std::thread> threads;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&flight, i] { flight.work(i); });
    // Returns after the last index or after stop(); either way no worker is left waiting, so the
    // joins end.
    const bool finished = flight.take(take);
    for (std::thread& t : threads)
        t.join();
    return finished;
}

int AvailableCores()
{
#ifdef __linux__
    // The cores this process may run on: under taskset, only those.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
#endif
    // Also reached when the affinity call fails; the library may answer 0 for an unknown count.
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}
