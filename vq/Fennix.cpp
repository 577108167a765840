#include "vq/Fennix.h"

#include "vq/Exception.h"
#include "vq/LoadInfo.h"
#include "vq/Music.h"
#include "vq/Scene.h"
#include "vq/Video.h"
#include "vq/effects/Primitives.h"
#include "vq/io/ModelLoader.h"
#include "vq/io/TextureLoader.h"
#include "vq/io/loaders/ReadXPK.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace Vq {

Fennix* Fennix::m_pInstance = nullptr;

Fennix* Fennix::Instance(int argc, char** argv, const char* archivePath, const char* scriptName)
{
    if (!m_pInstance)
        m_pInstance = new Fennix(argc, argv, archivePath, scriptName);
    return m_pInstance;
}

void Fennix::Release()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

// The command line is taken and left alone: the show has no options.
Fennix::Fennix(int, char**, const char* archivePath, const char* scriptName)
    : m_KeepCaching(false), m_pLoadInfo(nullptr), m_pVideo(nullptr), m_pTextureLoader(nullptr),
      m_pModelLoader(nullptr), m_pMusic(nullptr), m_pCacheThread(nullptr), m_Fullscreen(false),
      m_MusicEnabled(false), m_Width(0), m_Height(0), m_pCacheError(nullptr)
{
    static const char* fn = "[Fennix::Fennix]";
    bool sdlStarted = false;
    try {
        m_pReader = new ReadXPK(archivePath);
        m_pReader->Init();
        m_pTextureLoader = new TextureLoader(m_pReader);
        m_pModelLoader = new ModelLoader(m_pTextureLoader, m_pReader);
        m_pScript = m_pReader->GetFile(scriptName);
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0)
            throw Exception(fn, std::string("Failed to init SDL: ") + SDL_GetError());
        sdlStarted = true;
        m_pVideo = new Video;
        m_pMusic = new Music(m_pReader);
        m_pMusic->Init(22050);
        srand(static_cast<unsigned>(time(nullptr)));
        m_pLoadInfo = new LoadInfo(1);
        m_pLoadInfo->SetSize(0, 1.0f);
    } catch (...) {
        // No destructor runs for a half-made object: free here what was made. The script
        // part's destructor then deletes the reader.
        FreeParts();
        if (sdlStarted)
            SDL_Quit();
        throw;
    }
}

Fennix::~Fennix()
{
    FreeParts();
    SDL_Quit();
}

void Fennix::FreeParts()
{
    if (m_pCacheThread) {
        m_KeepCaching = false;
        // No loading screen reads the progress any more: the thread must not wait for it.
        m_pLoadInfo->StopHandOver();
        SDL_WaitThread(m_pCacheThread, nullptr);
        m_pCacheThread = nullptr;
    }
    delete m_pTextureLoader;
    m_pTextureLoader = nullptr;
    delete m_pModelLoader;
    m_pModelLoader = nullptr;
    delete m_pCacheError;
    m_pCacheError = nullptr;
    delete m_pMusic;
    m_pMusic = nullptr;
    delete m_pVideo;
    m_pVideo = nullptr;
    delete m_pLoadInfo;
    m_pLoadInfo = nullptr;
}

void Fennix::Run()
{
    static const char* fn = "[Fennix::Run]";

    Parse();
    for (Scene* scene : m_Scenes)
        scene->SetResources(m_pReader, m_pTextureLoader, m_pModelLoader);
    m_MusicEnabled = m_Music[0] != '*';

    m_Width = 640;
    m_Height = 480;
    m_Fullscreen = true;
    m_pVideo->Init(m_Width, m_Height, m_Fullscreen, m_Title.c_str());
    // Gives the display time to settle into the new mode.
    if (m_Fullscreen)
        SDL_Delay(1500);
    if (m_MusicEnabled)
        m_pMusic->Load(m_Music.c_str());

    m_KeepCaching = true;
    m_pCacheThread = SDL_CreateThread(CacheThread, this);
    // Without the thread no progress would ever come: the loading screen is not entered.
    if (!m_pCacheThread)
        throw Exception(fn, std::string("Failed to start the cache thread: ") + SDL_GetError());
    RenderLoadstate();

    for (Scene* scene : m_Scenes)
        scene->LoadData();

    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1.0);
    glClearColor(0, 0, 0, 0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glViewport(0, 0, m_Width, m_Height);

    for (Scene* scene : m_Scenes)
        scene->Reset();
    PlayScenes();
}

void Fennix::PlayScenes()
{
    if (m_MusicEnabled)
        m_pMusic->Play();

    const size_t count = m_Scenes.size();
    size_t current = 0;
    while (current < count && !m_Scenes[current]->GetActive())
        ++current;
    Uint32 start = SDL_GetTicks();
    SDL_Event event;
    while (current < count) {
        Scene* scene = m_Scenes[current];
        const long t = static_cast<long>(static_cast<Uint32>(SDL_GetTicks() - start));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        scene->Draw(t);
        m_pVideo->Update();

        // One event a frame: a burst is taken over several frames.
        if (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                break;
            if (event.type == SDL_KEYDOWN
                && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_q))
                break;
        }

        // The frame drawn at t decides: the frame past the duration is the scene's last one.
        if (scene->IsActive(t))
            continue;
        do
            ++current;
        while (current < count && !m_Scenes[current]->GetActive());
        start = SDL_GetTicks();
    }

    if (m_MusicEnabled)
        m_pMusic->Stop();
}

void Fennix::RenderLoadstate()
{
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The fade starts the first time the whole show is seen cached.
    bool fading = false;
    Uint32 fadeStart = 0;
    int fadeTime = 0;
    for (;;) {
        m_pLoadInfo->LockState();
        if (m_pCacheError) {
            const Exception error(m_pCacheError->GetFunctionName(), m_pCacheError->GetMessage());
            m_pLoadInfo->ReleaseState();
            throw error;
        }
        m_pLoadInfo->ReleaseState();

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glPushMatrix();
        const float total = m_pLoadInfo->GetTotal();
        if (total == 1.0f) {
            if (!fading) {
                fadeStart = SDL_GetTicks();
                fading = true;
            }
            fadeTime = static_cast<int>(SDL_GetTicks() - fadeStart);
            if (fadeTime > 1000) {
                glPopMatrix();
                return;
            }
        }
        // A bar as wide as the screen whose right edge stands at the progress, at half height.
        glTranslatef(total - 0.5f, 0.5f, -1.0f);
        const float grey = static_cast<float>(fadeTime) / -1000.0f + 1.0f;
        glColor3f(grey, grey, grey);
        DrawQuad(1.0f, 0.05f);
        m_pVideo->Update();
        glPopMatrix();
        SDL_Delay(10);
    }
}

int Fennix::CacheThread(void* self)
{
    Fennix* show = static_cast<Fennix*>(self);
    LoadInfo* info = show->m_pLoadInfo;
    const float n = static_cast<float>(show->m_Scenes.size());
    int k = 1;
    if (show->m_Scenes.empty()) {
        info->LockState();
        *info->GetState(0) = 1.0f;
        info->ReleaseState();
        return 0;
    }
    const size_t count = show->m_Scenes.size();
    for (size_t i = 0; i < count; ++i) {
        // Cleared at shut-down: the scenes not begun are left.
        if (!show->m_KeepCaching)
            continue;
        info->LockState();
        try {
            show->m_Scenes[i]->CacheData();
        } catch (const Exception& e) {
            show->m_pCacheError = new Exception(e);
            info->ReleaseState();
            return 0;
        }
        *info->GetState(0) = static_cast<float>(k) / n;
        ++k;
        // The loading screen, waiting on the lock, reads (and so draws) this step before the
        // next scene takes the lock again; after the last scene nothing needs to wait.
        if (i + 1 < count)
            info->HandOver();
        info->ReleaseState();
    }
    return 0;
}

} // namespace Vq
