#include "platform/SoundSystem.h"

#include "platform/Song.h"

#include <algorithm>
#include <cstring>

namespace Vq {

namespace {

// Frames mixed per step, and the device's buffer: 23 ms at 22050 Hz. A song started with Play
// is mixed into the next buffer and sounds once the buffer before it has played, so the
// buffer's length is how far the sound can lag behind the picture. Mixing the sample show's
// song takes well under a millisecond a buffer, far inside the 23 ms a buffer lasts.
constexpr int kBlockFrames = 512;

// Holds SDL's audio lock, so that the mixer sees a change whole or not at all.
class AudioLock {
public:
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

} // namespace

SoundSystem& SoundSystem::Instance()
{
    static SoundSystem system;
    return system;
}

SoundSystem::~SoundSystem()
{
    Close();
}

void SoundSystem::SetFileCallbacks(void* (*open)(const char*), void (*close)(void*),
                                   int (*read)(void*, int, void*),
                                   int (*seek)(void*, int, signed char), int (*tell)(void*))
{
    SoundFile& file = Instance().m_File;
    file.m_pOpen = open;
    file.m_pClose = close;
    file.m_pRead = read;
    file.m_pSeek = seek;
    file.m_pTell = tell;
}

bool SoundSystem::Init(int mixRate, int channels)
{
    Close();
    // libopenmpt renders from 8 to 192 kHz.
    if (mixRate < 8000 || mixRate > 192000 || channels < 1)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        return false;

    SoundSystem& self = Instance();
    self.m_MixRate = mixRate;
    self.m_Channels.assign(channels, Channel());
    self.m_Sum.assign(2 * kBlockFrames, 0);
    self.m_Voice.assign(2 * kBlockFrames, 0);

    SDL_AudioSpec spec;
    memset(&spec, 0, sizeof spec);
    spec.freq = mixRate;
    spec.format = AUDIO_S16SYS;
    spec.channels = 2;
    spec.samples = kBlockFrames;
    spec.callback = Mix;
    spec.userdata = &self;
    // With no format asked back, SDL converts to the device's own: the mixer always writes
    // this one.
    if (SDL_OpenAudio(&spec, nullptr) < 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        self.m_Channels.clear();
        return false;
    }
    self.m_Open = true;
    SDL_PauseAudio(0);
    return true;
}

void SoundSystem::Close()
{
    SoundSystem& self = Instance();
    if (!self.m_Open)
        return;
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    self.m_Open = false;
    self.m_Channels.clear();
}

Song* SoundSystem::LoadSong(const char* name)
{
    const SoundFile& file = Instance().m_File;
    if (!file.m_pOpen)
        return nullptr;
    void* handle = file.m_pOpen(name);
    if (!handle)
        return nullptr;
    Song* song = Song::Load(file, handle);
    if (file.m_pClose)
        file.m_pClose(handle);
    return song;
}

bool SoundSystem::FreeSong(Song* song)
{
    if (!song)
        return false;
    {
        AudioLock lock;
        for (Channel& channel : Instance().m_Channels)
            if (channel.m_pSong == song)
                channel.m_pSong = nullptr;
    }
    delete song;
    return true;
}

bool SoundSystem::PlaySong(Song* song)
{
    SoundSystem& self = Instance();
    if (!song || !self.m_Open)
        return false;
    AudioLock lock;
    auto& channels = self.m_Channels;
    auto slot = std::find_if(channels.begin(), channels.end(),
                             [song](const Channel& c) { return c.m_pSong == song; });
    if (slot == channels.end())
        slot = std::find_if(channels.begin(), channels.end(),
                            [](const Channel& c) { return !c.m_pSong; });
    if (slot == channels.end())
        return false;
    song->Rewind();
    slot->m_pSong = song;
    return true;
}

bool SoundSystem::SetLooping(Song* song, bool loop)
{
    if (!song)
        return false;
    AudioLock lock;
    song->SetLooping(loop);
    return true;
}

bool SoundSystem::SetVolume(int channel, int volume)
{
    SoundSystem& self = Instance();
    size_t first, last;
    if (!self.Channels(channel, first, last))
        return false;
    volume = std::clamp(volume, 0, int(kMaxVolume));
    AudioLock lock;
    for (size_t i = first; i < last; ++i)
        self.m_Channels[i].m_Volume = volume;
    return true;
}

bool SoundSystem::StopSound(int channel)
{
    SoundSystem& self = Instance();
    size_t first, last;
    if (!self.Channels(channel, first, last))
        return false;
    AudioLock lock;
    for (size_t i = first; i < last; ++i)
        self.m_Channels[i].m_pSong = nullptr;
    return true;
}

bool SoundSystem::Channels(int index, size_t& first, size_t& last) const
{
    if (!m_Open)
        return false;
    if (index == kAllChannels) {
        first = 0;
        last = m_Channels.size();
        return true;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_Channels.size())
        return false;
    first = index;
    last = first + 1;
    return true;
}

void SoundSystem::Mix(void* userdata, Uint8* stream, int length)
{
    SoundSystem& self = *static_cast<SoundSystem*>(userdata);
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int frames = length / 4;
    memset(stream + frames * 4, 0, length - frames * 4);
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        std::fill_n(self.m_Sum.begin(), 2 * block, 0);
        for (Channel& channel : self.m_Channels) {
            if (!channel.m_pSong)
                continue;
            const int rendered = channel.m_pSong->Render(self.m_MixRate, block, self.m_Voice.data());
            for (int i = 0; i < 2 * rendered; ++i)
                self.m_Sum[i] += self.m_Voice[i] * channel.m_Volume / kMaxVolume;
            // Played to its end: the channel is free again.
            if (rendered < block)
                channel.m_pSong = nullptr;
        }
        for (int i = 0; i < 2 * block; ++i)
            out[i] = static_cast<int16_t>(std::clamp(self.m_Sum[i], -32768, 32767));
        out += 2 * block;
        frames -= block;
    }
}

} // namespace Vq
