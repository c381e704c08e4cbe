/*
 * Checks CallbackTimes' bucketed record of callback durations: that bucket boundaries fit every
 * duration below 200000 ns, and that the summary's call count, worst time, troubled count and
 * percentiles match a known set of durations.
 */
#include "app/sound/callback_times.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace verevav {
namespace {

TEST(CallbackTimes, EveryDurationFallsInABucketWhoseTopHoldsIt) {
    int previous = 0;
    for (std::int64_t ns = 0; ns < 200000; ++ns) {
        const int bucket = CallbackTimes::bucketOf(ns);
        ASSERT_GE(bucket, previous) << ns;  // buckets grow with the duration
        ASSERT_GE(CallbackTimes::bucketTop(bucket), ns) << ns;
        // Example: 800 ns must land in a bucket whose top is 800 to 900.
        ASSERT_LT(CallbackTimes::bucketTop(bucket), ns + ns / 8 + 1) << ns;  // within one eighth
        if (bucket > 0) {
            // With the check above, this makes the bucket the smallest one whose top holds ns.
            ASSERT_LT(CallbackTimes::bucketTop(bucket - 1), ns) << ns;
        }
        previous = bucket;
    }
}

TEST(CallbackTimes, SummaryGivesTheWorstAndTheTail) {
    CallbackTimes times;
    std::vector<std::int64_t> durations;
    for (int i = 0; i < 10000; ++i) durations.push_back(800 + (i * 37) % 400);  // 0.8 to 1.2 us
    for (int i = 0; i < 30; ++i) durations.push_back(50000 + i);                // a slow tail of 0.3 %
    durations.push_back(2'000'000);                                             // one 2 ms stall
    // Only the 2 ms stall is flagged, so troubled must be 1.
    for (std::int64_t d : durations) times.record(d, d == 2'000'000);

    const CallbackSummary s = times.summary();
    std::sort(durations.begin(), durations.end());
    // The index is ceil(n × 0.999) − 1: for 10031 durations, 10021 − 1 = 10020, which falls in the
    // slow tail at 50020 ns.
    const std::int64_t p999 = durations[static_cast<std::size_t>((durations.size() * 999 + 999) / 1000 - 1)];
    EXPECT_EQ(s.calls, 10031);
    EXPECT_EQ(times.calls(), 10031);
    EXPECT_EQ(s.worstNs, 2'000'000);
    EXPECT_EQ(s.troubled, 1);
    EXPECT_GE(s.p999Ns, p999);
    EXPECT_LE(s.p999Ns, p999 + p999 / 8);
    EXPECT_GE(s.medianNs, 1000);
    EXPECT_LE(s.medianNs, 1200);

    EXPECT_EQ(CallbackTimes().summary().p999Ns, 0);  // nothing recorded
}

}  // namespace
}  // namespace verevav
