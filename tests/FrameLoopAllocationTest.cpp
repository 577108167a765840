// The frame loop's allocations. This program counts every allocation made through operator new
// (all but the aligned forms, which keep the library's own).

#include "vq/Fennix.h"

#include "support/ShowProbe.h"
#include "support/ShowRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Read by the probes into every record they make.
long g_Allocations = 0;
std::atomic<long> g_Counter{0};

void* Allocate(std::size_t size)
{
    ++g_Counter;
    g_Allocations = g_Counter;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

TEST(FrameLoop, AllocatesNothingFromFrameToFrame)
{
    VqTest::ShowRun run;
    VqTest::ProbeLog::CountAllocations(&g_Allocations);
    const auto error = run.Play(VqTest::ShowScript(
        "Frames", "*",
        VqTest::SceneElement("one", "150", true, VqTest::ProbeElement("a", 0, 100000) + VqTest::ProbeElement("b", 50, 100))
            + VqTest::SceneElement("skipped", "150", false, VqTest::ProbeElement("c", 0, 100000))
            + VqTest::SceneElement("two", "150", true, VqTest::ProbeElement("d", 0, 100000))));
    VqTest::ProbeLog::CountAllocations(nullptr);
    ASSERT_EQ(nullptr, error) << error->GetMessage();

    const auto draws = VqTest::ProbeLog::Calls(VqTest::ProbeCall::Draw);
    ASSERT_GT(draws.size(), 20u);
    // From the first frame of the pass to its last, across the change of scene.
    for (size_t i = 1; i < draws.size(); ++i)
        ASSERT_EQ(draws[0].allocations, draws[i].allocations) << "draw " << i << " of probe " << draws[i].probe;
}
