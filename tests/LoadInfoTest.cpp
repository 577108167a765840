#include "vq/LoadInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

TEST(LoadInfo, StartsAtZeroWithEqualWeights)
{
    for (int n : {1, 3, 7}) {
        Vq::LoadInfo info(n);
        EXPECT_EQ(0.0f, info.GetTotal()) << n;
        for (int i = 0; i < n; ++i)
            *info.GetState(i) = 1.0f;
        // n equal weights of 1/n, summed in single precision, as the record does.
        float expected = 0.0f;
        for (int i = 0; i < n; ++i)
            expected += 1.0f * (1.0f / n);
        EXPECT_EQ(expected, info.GetTotal()) << n;
    }
}

TEST(LoadInfo, TotalIsStateTimesWeight)
{
    Vq::LoadInfo info(3);
    info.SetSize(0, 0.5f);
    info.SetSize(1, 0.25f);
    info.SetSize(2, 0.25f);
    *info.GetState(0) = 0.5f;
    *info.GetState(2) = 1.0f;
    EXPECT_EQ(0.5f, info.GetTotal());

    // The engine's one item of weight 1: the total is that item's state, thirds included.
    Vq::LoadInfo one(1);
    one.SetSize(0, 1.0f);
    const float third = 1.0f / 3.0f;
    *one.GetState(0) = third;
    EXPECT_EQ(third, one.GetTotal());
    *one.GetState(0) = 3.0f / 3.0f;
    EXPECT_EQ(1.0f, one.GetTotal());
}

TEST(LoadInfo, TotalWaitsWhileAnotherThreadHoldsTheLock)
{
    Vq::LoadInfo info(1);
    info.SetSize(0, 1.0f);
    std::atomic<bool> locked{false};
    std::thread worker([&] {
        info.LockState();
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        *info.GetState(0) = 1.0f;
        info.ReleaseState();
    });
    while (!locked)
        std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    const float total = info.GetTotal();
    const auto waited = std::chrono::steady_clock::now() - start;
    worker.join();
    // The reader saw the item only once it was done, never half-way.
    EXPECT_EQ(1.0f, total);
    EXPECT_GE(waited, std::chrono::milliseconds(150));
}

// A writer that hands each change over: a reader that comes to the lock only now and then
// still reads every one of them, in order, since the writer goes on only once it has.
TEST(LoadInfo, HandOverWaitsUntilTheReaderHasReadTheChange)
{
    Vq::LoadInfo info(1);
    info.SetSize(0, 1.0f);
    const float steps[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    std::thread writer([&] {
        for (float step : steps) {
            info.LockState();
            *info.GetState(0) = step;
            if (step != 1.0f)
                info.HandOver();
            info.ReleaseState();
        }
    });
    std::vector<float> read;
    for (float total = 0.0f; total != 1.0f;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        total = info.GetTotal();
        if (total != 0.0f && (read.empty() || read.back() != total))
            read.push_back(total);
    }
    writer.join();
    EXPECT_EQ(std::vector<float>(std::begin(steps), std::end(steps)), read);
}

// Without a reader, stopping the hand-over frees the writer that waits and every later one.
TEST(LoadInfo, StopHandOverLetsTheWriterGoOn)
{
    Vq::LoadInfo info(1);
    std::atomic<int> handedOver{0};
    std::thread writer([&] {
        for (int i = 0; i < 3; ++i) {
            info.LockState();
            *info.GetState(0) = 0.25f * (i + 1);
            info.HandOver();
            info.ReleaseState();
            ++handedOver;
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(0, handedOver.load()) << "the writer did not wait for a reader";
    info.StopHandOver();
    writer.join();
    EXPECT_EQ(3, handedOver.load());
    EXPECT_EQ(0.75f, info.GetTotal());
}
