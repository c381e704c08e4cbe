#pragma once
// How long the sound callbacks take, recorded by the callback itself without
// a lock or an allocation, read from the UI thread. One writer per record:
// the thread of one stream.
//
// Durations go into a fixed histogram of eight buckets per octave of
// nanoseconds, so a percentile is known to within about 9 %.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

namespace verevav {

struct CallbackSummary {
    std::int64_t calls = 0;
    std::int64_t worstNs = 0;
    std::int64_t p999Ns = 0;   // upper edge of the bucket holding the 99.9th percentile
    std::int64_t medianNs = 0;
    std::int64_t troubled = 0; // calls that the library flagged with an underflow or overflow
    std::int64_t mostFrames = 0; // the largest buffer of one call
};

class CallbackTimes {
public:
    static constexpr int kSubBuckets = 8;
    static constexpr int kBuckets = 40 * kSubBuckets;

    // The callback's thread.
    void record(std::int64_t ns, bool troubled, std::int64_t frames = 0) {
        if (ns < 0) ns = 0;
        if (frames > mostFrames_.load(std::memory_order_relaxed)) mostFrames_.store(frames, std::memory_order_relaxed);
        auto& bucket = buckets_[static_cast<std::size_t>(bucketOf(ns))];
        bucket.store(bucket.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        if (ns > worstNs_.load(std::memory_order_relaxed)) worstNs_.store(ns, std::memory_order_relaxed);
        if (troubled) troubled_.store(troubled_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        calls_.store(calls_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Any thread.
    std::int64_t calls() const { return calls_.load(std::memory_order_acquire); }

    CallbackSummary summary() const {
        CallbackSummary s;
        std::array<std::int64_t, kBuckets> counts{};
        for (int i = 0; i < kBuckets; ++i) {
            counts[static_cast<std::size_t>(i)] = buckets_[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
            s.calls += counts[static_cast<std::size_t>(i)];
        }
        s.worstNs = worstNs_.load(std::memory_order_relaxed);
        s.troubled = troubled_.load(std::memory_order_relaxed);
        s.mostFrames = mostFrames_.load(std::memory_order_relaxed);
        s.medianNs = std::min(s.worstNs, percentile(counts, s.calls, 500));
        s.p999Ns = std::min(s.worstNs, percentile(counts, s.calls, 999));
        return s;
    }

    // The bucket of a duration, and the largest duration a bucket holds.
    static int bucketOf(std::int64_t ns) {
        const auto v = static_cast<std::uint64_t>(ns) + 1;
        const int octave = static_cast<int>(std::bit_width(v)) - 1;
        const int sub = octave >= 3 ? static_cast<int>((v >> (octave - 3)) & 7u)
                                    : static_cast<int>((v << (3 - octave)) & 7u);
        return std::min(octave * kSubBuckets + sub, kBuckets - 1);
    }
    static std::int64_t bucketTop(int bucket) {
        const int octave = bucket / kSubBuckets;
        const int sub = bucket % kSubBuckets;
        // The bucket holds v = ns + 1 in [(8 + sub) * 2^octave / 8, (9 + sub) * 2^octave / 8).
        const auto next = ((static_cast<std::uint64_t>(9 + sub) << octave) + 7) >> 3;
        return std::max<std::int64_t>(0, static_cast<std::int64_t>(next) - 2);
    }

private:
    static std::int64_t percentile(const std::array<std::int64_t, kBuckets>& counts, std::int64_t total,
                                   int perMille) {
        if (total == 0) return 0;
        const std::int64_t rank = (total * perMille + 999) / 1000;  // the rank-th smallest, from 1
        std::int64_t seen = 0;
        for (int i = 0; i < kBuckets; ++i) {
            seen += counts[static_cast<std::size_t>(i)];
            if (seen >= rank) return bucketTop(i);
        }
        return bucketTop(kBuckets - 1);
    }

    std::array<std::atomic<std::int64_t>, kBuckets> buckets_{};
    std::atomic<std::int64_t> worstNs_{0};
    std::atomic<std::int64_t> troubled_{0};
    std::atomic<std::int64_t> mostFrames_{0};
    std::atomic<std::int64_t> calls_{0};
};

}  // namespace verevav
