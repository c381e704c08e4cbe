#pragma once
// The hand-off between the sound card and the station. The sound card's
// callbacks run on the audio library's thread and do nothing but move samples
// through two single-producer, single-consumer lock-free rings; the station's
// pump (station/pump.h) runs on the thread that owns the station and does all
// the work. Nothing here locks or allocates after construction.
//
//   received: the input callback produces (the left channel of each frame),
//             the pump consumes.
//   toPlay:   the pump produces (topping the ring up to a fixed lead), the
//             output callback consumes (the same sample on every channel).
//
// Rules the pump keeps:
// - Prefill: transmit audio is generated in the pump's turn that starts the
//   transmission, or the next one; until then the output callback plays silence.
// - Counting: every frame pushed into toPlay has a number (framesPushed, kept
//   by the producer); the output callback publishes how many it has taken
//   (framesTaken), so the pump knows which generated sample has been played.
// - Flush: when a transmission ends, the pump marks every frame pushed so far
//   void (discardBefore); the output callback skips void frames instead of
//   playing them. Each side keeps its role, whether the stream runs or not.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include <readerwriterqueue/readerwriterqueue.h>

namespace verevav {

class SampleRing {
public:
    explicit SampleRing(std::size_t capacity) : queue_(capacity), capacity_(capacity) {}
    SampleRing(const SampleRing&) = delete;
    SampleRing& operator=(const SampleRing&) = delete;

    // Producer: as many samples as fit; returns how many went in.
    std::size_t push(std::span<const float> samples) {
        std::size_t n = 0;
        while (n < samples.size() && queue_.try_enqueue(samples[n])) ++n;
        return n;
    }
    // Consumer: up to out.size() samples; returns how many came out.
    std::size_t pop(std::span<float> out) {
        std::size_t n = 0;
        while (n < out.size() && queue_.try_dequeue(out[n])) ++n;
        return n;
    }
    // Either side; exact for the calling side's own view, approximate for the other's.
    std::size_t size() const { return queue_.size_approx(); }
    std::size_t capacity() const { return capacity_; }

private:
    moodycamel::ReaderWriterQueue<float> queue_;
    std::size_t capacity_;
};

struct AudioRings {
    explicit AudioRings(std::size_t capacity = 16000) : received(capacity), toPlay(capacity) {}

    SampleRing received;
    SampleRing toPlay;
    std::int64_t framesPushed = 0;                 // into toPlay; the producer's own count
    std::atomic<std::int64_t> discardBefore{0};    // frames numbered below are void: the producer sets it
    std::atomic<std::int64_t> framesTaken{0};      // from toPlay, played or skipped: the consumer's count
    std::atomic<std::int64_t> framesSilent{0};     // played as silence: toPlay ran dry
    std::atomic<std::int64_t> framesLost{0};       // captured but dropped: received was full
};

// The producer: frames pushed but not yet taken and not void.
inline std::int64_t framesQueued(const AudioRings& rings) {
    const std::int64_t from = std::max(rings.framesTaken.load(std::memory_order_acquire),
                                       rings.discardBefore.load(std::memory_order_relaxed));
    return std::max<std::int64_t>(0, rings.framesPushed - from);
}

// The input callback: the left channel of interleaved frames into the ring.
void captureFrames(AudioRings& rings, const float* interleaved, std::size_t frames, int channels);
// The output callback: the next samples, the same on every channel; silence
// for whatever the ring cannot give.
void playFrames(AudioRings& rings, float* interleaved, std::size_t frames, int channels);

}  // namespace verevav
