#include "vq/LoadInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
