// vqsongstart: how soon the sample show's song sounds after Music::Play, and what mixing one
// device buffer of it costs against the time that buffer plays for.
//
// usage: vqsongstart [ARCHIVE]    (the sample show's demo.xpk by default)
//
// SDL's audio callback is wrapped (SDL_OpenAudio is interposed here), so that every buffer the
// mixer fills is timed and looked at as it leaves the callback. Sound goes to SDL's disk
// driver, into /dev/null: first unpaced, to time the mixing of the whole song; then paced at
// one buffer's duration a buffer, as a device plays, to time the start of the song.

#include "vq/Music.h"
#include "vq/io/loaders/ReadXPK.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One buffer that left the mixer: when, whether it holds sound, and what mixing it took.
struct Mixed {
    Clock::time_point at;
    bool sound;
    double seconds;
};

constexpr std::size_t kMaxMixed = 1 << 20;
std::vector<Mixed> g_Mixed(kMaxMixed);
std::atomic<std::size_t> g_Count(0);
void (*g_pMix)(void*, Uint8*, int) = nullptr;
int g_Frames = 0;
int g_Rate = 0;

void TimedMix(void* userdata, Uint8* stream, int length)
{
    const Clock::time_point start = Clock::now();
    g_pMix(userdata, stream, length);
    const Clock::time_point end = Clock::now();
    const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
    const bool sound = std::any_of(samples, samples + length / 2, [](Sint16 s) { return s != 0; });
    const std::size_t i = g_Count.load(std::memory_order_relaxed);
    if (i < kMaxMixed) {
        g_Mixed[i] = {end, sound, std::chrono::duration<double>(end - start).count()};
        g_Count.store(i + 1, std::memory_order_release);
    }
}

void Wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double Ms(double seconds)
{
    return 1000 * seconds;
}

} // namespace

extern "C" int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained)
{
    using Open = int (*)(SDL_AudioSpec*, SDL_AudioSpec*);
    static const Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudio"));
    g_pMix = desired->callback;
    desired->callback = TimedMix;
    g_Frames = desired->samples;
    g_Rate = desired->freq;
    return open(desired, obtained);
}

int main(int argc, char** argv)
{
    const std::string archive = argc > 1 ? argv[1] : VQ_BINARY_DIR "/demo.xpk";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    Vq::ReadXPK reader(archive.c_str());
    reader.Init();
    if (SDL_Init(SDL_INIT_TIMER) < 0)
        return 1;

    // The whole song, mixed as fast as the mixer goes. The disk driver reads the milliseconds it
    // waits after each buffer when the audio starts.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        Vq::Music music(&reader);
        music.Init(22050);
        music.Load("music/fennix.mod");
        const std::size_t first = g_Count.load();
        music.Play();
        // Until a second of silence follows the song.
        std::size_t last = first;
        for (;;) {
            Wait(0.05);
            const std::size_t count = g_Count.load(std::memory_order_acquire);
            for (std::size_t i = last; i < count; ++i)
                if (g_Mixed[i].sound)
                    last = i + 1;
            if (last > first && count > last + static_cast<std::size_t>(g_Rate / g_Frames))
                break;
        }
        double total = 0, worst = 0;
        for (std::size_t i = first; i < last; ++i) {
            total += g_Mixed[i].seconds;
            worst = std::max(worst, g_Mixed[i].seconds);
        }
        const double budget = static_cast<double>(g_Frames) / g_Rate;
        printf("device buffer: %d frames at %d Hz, %.1f ms\n", g_Frames, g_Rate, Ms(budget));
        printf("mixing the song, %zu buffers: %.3f ms a buffer on average, %.3f ms at most (%.1f%% of the buffer)\n",
               last - first, Ms(total / static_cast<double>(last - first)), Ms(worst), 100 * worst / budget);
        music.Stop();
    }

    // The song's start, at the pace of a device, at moments spread over a buffer's time.
    setenv("SDL_DISKAUDIODELAY", std::to_string(g_Frames * 1000 / g_Rate).c_str(), 1);
    Vq::Music music(&reader);
    music.Init(22050);
    music.Load("music/fennix.mod");
    const double buffer = static_cast<double>(g_Frames) / g_Rate;
    std::mt19937 random(7);
    std::vector<double> starts;
    for (int trial = 0; trial < 40; ++trial) {
        Wait(0.1 + buffer * (random() % 1000) / 1000.0);
        const std::size_t from = g_Count.load(std::memory_order_acquire);
        const Clock::time_point play = Clock::now();
        music.Play();
        for (std::size_t seen = from;;) {
            Wait(0.0005);
            const std::size_t count = g_Count.load(std::memory_order_acquire);
            for (; seen < count; ++seen)
                if (g_Mixed[seen].sound && g_Mixed[seen].at > play)
                    break;
            if (seen < count) {
                starts.push_back(std::chrono::duration<double>(g_Mixed[seen].at - play).count());
                break;
            }
        }
        music.Stop();
    }
    double sum = 0;
    for (double s : starts)
        sum += s;
    const double mean = sum / static_cast<double>(starts.size());
    const double worst = *std::max_element(starts.begin(), starts.end());
    printf("Play to the first buffer of sound, %zu starts: %.1f ms on average, %.1f ms at most\n", starts.size(),
           Ms(mean), Ms(worst));
    printf("with the buffer before it still playing: the song sounds %.1f ms on average, %.1f ms at most after Play\n",
           Ms(mean + buffer), Ms(worst + buffer));
    SDL_Quit();
    return 0;
}
