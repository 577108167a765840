#include "vq/Music.h"

#include "platform/SoundSystem.h"
#include "vq/io/DataReader.h"
#include "vq/io/MemFile.h"

#include <iostream>

namespace Vq {

void* cbopen(const char* name)
{
    return const_cast<char*>(name);
}

void cbclose(void*)
{
}

int cbread(void* buffer, int count, void* handle)
{
    return static_cast<MemFile*>(handle)->Read(buffer, count);
}

int cbseek(void* handle, int offset, signed char origin)
{
    static_cast<MemFile*>(handle)->Seek(offset, origin);
    return 0;
}

int cbtell(void* handle)
{
    return static_cast<MemFile*>(handle)->Tell();
}

Music::Music(DataReader* reader)
    : m_Initialized(false), m_Loaded(false), m_Volume(255), m_pReader(reader), m_pSong(nullptr)
{
    SoundSystem::SetFileCallbacks(cbopen, cbclose, cbread, cbseek, cbtell);
}

Music::~Music()
{
    if (m_pSong)
        SoundSystem::FreeSong(m_pSong);
}

void Music::Init(int mixRate)
{
    if (SoundSystem::Init(mixRate, 32))
        m_Initialized = true;
    else
        std::cout << "[Music::Init]" << " Failed to init sound." << std::endl;
}

void Music::Load(const char* name)
{
    if (!m_Initialized)
        return;
    MemFile* file = m_pReader->GetFile(name);
    // A song loaded before goes first, wherever it plays.
    if (m_pSong) {
        SoundSystem::FreeSong(m_pSong);
        m_pSong = nullptr;
    }
    // The library reads the song through the callbacks, on the file's address as its name.
    m_pSong = SoundSystem::LoadSong(reinterpret_cast<const char*>(file));
    SoundSystem::SetVolume(SoundSystem::kAllChannels, m_Volume);
    if (!m_pSong)
        std::cout << "[Music::Load]" << " Failed to load music." << std::endl;
    SoundSystem::SetLooping(m_pSong, false);
    m_Loaded = true;
}

void Music::Play()
{
    if (!m_Loaded)
        return;
    if (!SoundSystem::PlaySong(m_pSong))
        std::cout << "[Music::Play] Failed to play music." << std::endl;
}

void Music::Stop()
{
    if (!m_Loaded)
        return;
    SoundSystem::StopSound(SoundSystem::kAllChannels);
}

} // namespace Vq
