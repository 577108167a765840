#pragma once

#include "vq/script/ScriptParser.h"

#include <atomic>

struct SDL_Thread;

namespace Vq {

class Exception;
class LoadInfo;
class ModelLoader;
class Music;
class TextureLoader;
class Video;

// The show: the one object that owns the archive, the loaders, the window and the song, builds
// the scenes from the script and plays them. Run() parses, opens the window, caches every
// scene on a thread of its own behind the loading screen, loads the data into OpenGL and plays
// one pass of the active scenes.
class Fennix : public ScriptParser {
public:
    // The one show object, created on the first call from these arguments (later calls ignore
    // them). An exception from the construction passes on and leaves no object.
    static Fennix* Instance(int argc, char** argv, const char* archivePath, const char* scriptName);
    // Destroys the show object, if there is one.
    static void Release();

    // Runs the show from parsing the script to the end of its pass; throws Vq::Exception.
    void Run();

    // The load progress: one item of weight 1, the fraction of scenes cached.
    LoadInfo* GetLoadInfo() const { return m_pLoadInfo; }

private:
    Fennix(int argc, char** argv, const char* archivePath, const char* scriptName);
    ~Fennix();
    Fennix(const Fennix&) = delete;
    Fennix& operator=(const Fennix&) = delete;

    // What the constructor made, freed in shut-down order: the cache thread ended first, the
    // texture loader while the OpenGL context is still there.
    void FreeParts();
    // One pass: the active scenes in order, each on its own clock, until the last one has
    // drawn its frame past its duration or the viewer quits.
    void PlayScenes();
    // The progress bar until every scene is cached, then its fade to black; throws the error
    // that the cache thread recorded.
    void RenderLoadstate();
    // The cache thread: CacheData() of every scene in order, under the load-progress lock;
    // each step of progress is read by the loading screen before the next scene begins.
    static int CacheThread(void* self);

    std::atomic<bool> m_KeepCaching;
    LoadInfo* m_pLoadInfo;
    Video* m_pVideo;
    TextureLoader* m_pTextureLoader;
    ModelLoader* m_pModelLoader;
    Music* m_pMusic;
    SDL_Thread* m_pCacheThread;
    bool m_Fullscreen;
    bool m_MusicEnabled;
    int m_Width;
    int m_Height;
    Exception* m_pCacheError;

    static Fennix* m_pInstance;
};

} // namespace Vq
