#pragma once

#include "vq/Exception.h"
#include "vq/Factory.h"
#include "vq/Handler.h"
#include "vq/script/Map.h"

#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

namespace VqTest {

// The OpenGL state that a probe found in its first frame.
struct FrameState {
    bool depthTest, blend, lighting, texture;
    int depthFunc, blendSrc, blendDst, shadeModel, matrixMode, perspectiveHint;
    int viewport[4];
    float clearColor[4];
    float clearDepth;
    float projection[16];
    float modelview[16];
};

// One call that the show made on a probe handler.
struct ProbeCall {
    enum Kind { Init, CacheData, LoadData, Reset, Draw };
    Kind kind;
    int probe;       // the probe's number: the order in which the factory made it
    long t;          // Draw: the time given
    bool mainThread; // made on the thread that started the log
    bool window;     // a video surface existed
    bool resources;  // the reader and both loaders had been handed over
    float progress;  // CacheData: the load progress (the cache thread holds the lock)
    std::chrono::steady_clock::time_point when;
    long allocations; // the count of the allocation counter, when one is installed
    long audio;       // what the audio meter read, when one is installed
};

// The calls of every probe of a show, in the order they were made, kept in storage reserved
// up front so that recording a frame allocates nothing.
class ProbeLog {
public:
    // Empties the log and takes the calling thread as the main thread.
    static void Start();
    static const std::vector<ProbeCall>& Calls();
    // The calls of one kind, in order.
    static std::vector<ProbeCall> Calls(ProbeCall::Kind kind);
    // The probes made since Start(), by number; the show object owns and deletes them.
    static std::vector<class Probe*>& Probes();
    static void Record(const ProbeCall& call);
    static bool IsMainThread();
    // Points at a counter of allocations, read into every record; null: none.
    static void CountAllocations(const long* counter);
    static const long* AllocationCounter();
    // A function read into every record but those of Draw; null: none.
    static void MeterAudio(long (*meter)());
};

// A handler that records each call made on it. Handler attributes:
//   "id": its name (default: empty);
//   "fail": "1" makes CacheData() throw "[Probe::CacheData]" "Could not cache " + id + ".";
//   "linger": with "fail", the thrown error lingers this many milliseconds when it is
//     destroyed and then uses the model loader, to catch a shut-down that frees the loaders
//     under a cache thread that has not ended;
//   "push": events pushed on SDL's queue in the frame numbered "at" (1 = the probe's first
//     Draw), comma-separated: "down:<key>", "up:<key>" with key "escape", "q", "a" or
//     "space", and "quit";
//   "at": that frame (default 10).
// Node attribute: "time", required.
class Probe : public Vq::Handler {
public:
    Probe();

    void Init() override;
    void CacheData() override;
    void LoadData() override;
    void Reset() override;
    void Draw(long t) override;

    const char* Id() { return m_pHandlerAttr->Get("id"); }
    bool HasResources() const { return m_pReader && m_pTextureLoader && m_pModelLoader; }
    // The number of events waiting on SDL's queue when this probe pushed its own.
    int PendingBeforePush() const { return m_PendingBeforePush; }
    int Number() const { return m_Number; }
    const FrameState& FirstFrame() const { return m_FirstFrame; }

private:
    void Record(ProbeCall::Kind kind, long t);

    int m_Number;
    std::vector<SDL_Event> m_Push;
    int m_PushAt = 10;
    int m_Frames = 0;
    int m_PendingBeforePush = -1;
    FrameState m_FirstFrame = {};
};

class ProbeFactory : public Vq::Factory<Vq::Handler> {
public:
    Vq::Handler* Create() override;
};

// The error of a probe with "linger": see Probe.
class LingeringError : public Vq::Exception {
public:
    LingeringError(const std::string& message, int milliseconds, Vq::ModelLoader* loader);
    LingeringError(const LingeringError& other);
    ~LingeringError();
    // Set once a lingering error has ended its wait and used the loader.
    static bool s_Done;

private:
    int m_Milliseconds;
    Vq::ModelLoader* m_pLoader;
};

} // namespace VqTest
