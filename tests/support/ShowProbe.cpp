/*
 * Records what a show does to its handlers, so that tests can check the order, thread and state of
 * its calls. ProbeLog::Start() has to run first: it empties the shared lists, reserves the storage
 * and notes the main thread. From then on a Probe's overrides go through Probe::Record, which
 * samples the surroundings, and ProbeLog::Record, which appends the entry under a mutex because
 * calls may come from more than one thread. Attributes can also make a probe push input events in
 * a chosen frame or throw while caching.
 */
#include "ShowProbe.h"

#include "vq/Fennix.h"
#include "vq/LoadInfo.h"
#include "vq/io/ModelLoader.h"
#include "vq/script/Map.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace VqTest {

namespace {

std::vector<ProbeCall> g_Calls;
std::vector<Probe*> g_Probes;
Uint32 g_MainThread = 0;
const long* g_pAllocations = nullptr;
long (*g_pAudioMeter)() = nullptr;
SDL_mutex* g_pLock = SDL_CreateMutex();

SDLKey KeyNamed(const std::string& name)
{
    if (name == "escape")
        return SDLK_ESCAPE;
    if (name == "q")
        return SDLK_q;
    if (name == "a")
        return SDLK_a;
    if (name == "space")
        return SDLK_SPACE;
    throw std::invalid_argument("probe: unknown key " + name);
}

// "quit" has no colon, so it is dealt with before the split. "down:q" splits at 4 into the action
// "down" and the key "q"; text without a colon, or with another action, throws.
SDL_Event EventNamed(const std::string& text)
{
    SDL_Event event;
    // The event is a union of which only some fields are set below; the rest, such as the
    // modifiers, must read as zero.
    memset(&event, 0, sizeof event);
    if (text == "quit") {
        event.type = SDL_QUIT;
        return event;
    }
    const size_t colon = text.find(':');
    const std::string action = text.substr(0, colon);
    if (colon == std::string::npos || (action != "down" && action != "up"))
        throw std::invalid_argument("probe: unknown event " + text);
    event.type = action == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = KeyNamed(text.substr(colon + 1));
    return event;
}

} // namespace

void ProbeLog::Start()
{
    g_Calls.clear();
    // Room for 262144 calls. Record treats the capacity as its limit, so before the first Start()
    // there may be no room and calls are dropped.
    g_Calls.reserve(1 << 18);
    g_Probes.clear();
    g_MainThread = SDL_ThreadID();
}

// The live log, not a copy: the next Start() empties it, and the mutex is not taken here, so read
// it when no other thread is recording.
const std::vector<ProbeCall>& ProbeLog::Calls()
{
    return g_Calls;
}

std::vector<ProbeCall> ProbeLog::Calls(ProbeCall::Kind kind)
{
    std::vector<ProbeCall> calls;
    for (const ProbeCall& call : g_Calls)
        if (call.kind == kind)
            calls.push_back(call);
    return calls;
}

std::vector<Probe*>& ProbeLog::Probes()
{
    return g_Probes;
}

void ProbeLog::Record(const ProbeCall& call)
{
    SDL_mutexP(g_pLock);
    // Reserved up front: a full log drops calls rather than allocate during a frame.
    if (g_Calls.size() < g_Calls.capacity())
        g_Calls.push_back(call);
    SDL_mutexV(g_pLock);
}

bool ProbeLog::IsMainThread()
{
    return SDL_ThreadID() == g_MainThread;
}

void ProbeLog::CountAllocations(const long* counter)
{
    g_pAllocations = counter;
}

const long* ProbeLog::AllocationCounter()
{
    return g_pAllocations;
}

void ProbeLog::MeterAudio(long (*meter)())
{
    g_pAudioMeter = meter;
}

// The number is the list's size before this probe joins it: 0 for the first after Start(), then 1,
// and so on, so it is also the probe's index in Probes().
Probe::Probe() : m_Number(static_cast<int>(g_Probes.size()))
{
    g_Probes.push_back(this);
    m_pHandlerAttr->Insert("id", "");
    m_pHandlerAttr->Insert("fail", "");
    m_pHandlerAttr->Insert("linger", "0");
    m_pHandlerAttr->Insert("push", "");
    m_pHandlerAttr->Insert("at", "10");
    m_pNodeAttr->Insert("time", "required");
}

void Probe::Record(ProbeCall::Kind kind, long t)
{
    ProbeCall call;
    call.kind = kind;
    call.probe = m_Number;
    call.t = t;
    call.mainThread = ProbeLog::IsMainThread();
    call.window = SDL_GetVideoSurface() != nullptr;
    call.resources = HasResources();
    // -1 marks a record for which the progress was not read.
    call.progress = -1.0f;
    if (kind == ProbeCall::CacheData)
        call.progress = *Vq::Fennix::Instance(0, nullptr, "", "")->GetLoadInfo()->GetState(0);
    call.when = std::chrono::steady_clock::now();
    call.allocations = ProbeLog::AllocationCounter() ? *ProbeLog::AllocationCounter() : 0;
    call.audio = g_pAudioMeter && kind != ProbeCall::Draw ? g_pAudioMeter() : 0;
    ProbeLog::Record(call);
}

void Probe::Init()
{
    Record(ProbeCall::Init, 0);
    std::string push = m_pHandlerAttr->Get("push");
    // Takes one event off the front per pass: "down:q,quit" gives "down:q" and leaves "quit",
    // which has no comma and so empties the string. An empty entry between two commas reaches
    // EventNamed and throws.
    while (!push.empty()) {
        const size_t comma = push.find(',');
        m_Push.push_back(EventNamed(push.substr(0, comma)));
        push = comma == std::string::npos ? "" : push.substr(comma + 1);
    }
    // Text that is not a number gives 0, which the frame count never equals in Draw(), so nothing
    // is pushed.
    m_PushAt = atoi(m_pHandlerAttr->Get("at"));
    SetupRange();
}

void Probe::CacheData()
{
    // Recorded before the failure check, so a call that throws is in the log too.
    Record(ProbeCall::CacheData, 0);
    if (std::string(m_pHandlerAttr->Get("fail")) != "1")
        return;
    const std::string message = std::string("Could not cache ") + Id() + ".";
    const int linger = atoi(m_pHandlerAttr->Get("linger"));
    if (linger > 0)
        throw LingeringError(message, linger, m_pModelLoader);
    throw Vq::Exception("[Probe::CacheData]", message);
}

void Probe::LoadData()
{
    Record(ProbeCall::LoadData, 0);
}

void Probe::Reset()
{
    Record(ProbeCall::Reset, 0);
    // Counting starts again, so the next Draw() takes a new FirstFrame() snapshot and the events
    // are pushed again when the count reaches "at".
    m_Frames = 0;
}

void Probe::Draw(long t)
{
    Record(ProbeCall::Draw, t);
    if (++m_Frames == 1) {
        FrameState& s = m_FirstFrame;
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.blend = glIsEnabled(GL_BLEND);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.texture = glIsEnabled(GL_TEXTURE_2D);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &s.perspectiveHint);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearDepth);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
    }
    if (m_Frames != m_PushAt || m_Push.empty())
        return;
    // SDL_PeepEvents looks only at the queue, so input still waiting in the window system is
    // gathered first. Peeking leaves the events there for the show; the count stops at 64 and
    // excludes the events pushed below.
    SDL_PumpEvents();
    SDL_Event pending[64];
    m_PendingBeforePush = SDL_PeepEvents(pending, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
    for (SDL_Event& event : m_Push)
        SDL_PushEvent(&event);
}

Vq::Handler* ProbeFactory::Create()
{
    return new Probe;
}

bool LingeringError::s_Done = false;

LingeringError::LingeringError(const std::string& message, int milliseconds, Vq::ModelLoader* loader)
    : Vq::Exception("[Probe::CacheData]", message), m_Milliseconds(milliseconds), m_pLoader(loader)
{
    // Cleared for each new error, so that a true value left by an earlier one cannot be mistaken
    // for this one's.
    s_Done = false;
}

// Copies do not linger: only the object that was thrown does, when the catcher is done with it.
LingeringError::LingeringError(const LingeringError& other)
    : Vq::Exception(other), m_Milliseconds(0), m_pLoader(nullptr)
{
}

LingeringError::~LingeringError()
{
    if (m_Milliseconds <= 0)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(m_Milliseconds));
    // An exception that left the destructor would end the program, so the loader's Vq::Exception
    // is swallowed; s_Done is set whether the load succeeded or threw one.
    try {
        m_pLoader->Load("nothing.ms3d");
    } catch (const Vq::Exception&) {
    }
    s_Done = true;
}

} // namespace VqTest
