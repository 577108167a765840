// The show when the cache thread cannot be started. This program stands in for the C
// library's thread creation so that it can refuse on demand.

#include "vq/Fennix.h"

#include "support/ShowProbe.h"
#include "support/ShowRun.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace {

// While set, threads are refused once a window is open: the display and sound libraries have
// started theirs by then, and the show's next thread is the cache thread.
std::atomic<bool> g_RefuseAfterWindow{false};

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    if (g_RefuseAfterWindow && SDL_GetVideoSurface())
        return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, start, argument);
}

TEST(CacheThread, ThatCannotStartEndsTheShowWithoutWaiting)
{
    VqTest::ShowRun run;
    g_RefuseAfterWindow = true;
    const auto error = run.Play(VqTest::ShowScript(
        "No thread", "*", VqTest::SceneElement("s", "100", true, VqTest::ProbeElement("a", 0, 50))));
    g_RefuseAfterWindow = false;

    ASSERT_NE(nullptr, error);
    EXPECT_STREQ("[Fennix::Run]", error->GetFunctionName());
    EXPECT_EQ(std::string("Failed to start the cache thread: ") + SDL_GetError(), error->GetMessage());
    EXPECT_EQ(0u, VqTest::ProbeLog::Calls(VqTest::ProbeCall::CacheData).size());
    // No loading screen, which without its thread would never end: the show ends after the
    // pause.
    EXPECT_LT(VqTest::Milliseconds(run.m_Started, run.m_Ended), 1500 + 3000);
}
