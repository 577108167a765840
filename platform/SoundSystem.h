#pragma once

#include "platform/SoundFile.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Vq {

class Song;

// The sound library: songs read through installed file functions, mixed on SDL's audio thread
// into 16-bit stereo at the mixing rate. A playing song occupies one of the channels started
// by Init; each channel has a volume from 0 (silent) to 255 (the song's own level).
// Every function is called from the main thread; those that change what the mixer reads hold
// SDL's audio lock while they do.
class SoundSystem {
public:
    // Stands for every channel in SetVolume and StopSound.
    static constexpr int kAllChannels = -3;
    static constexpr int kMaxVolume = 255;

    // Installs the file functions that LoadSong reads through.
    static void SetFileCallbacks(void* (*open)(const char*), void (*close)(void*),
                                 int (*read)(void*, int, void*),
                                 int (*seek)(void*, int, signed char), int (*tell)(void*));
    // Opens SDL's audio device at mixRate Hz with the given number of channels, all at full
    // volume, closing a device opened before. False when no device opens.
    static bool Init(int mixRate, int channels);
    // Stops every channel and closes the device; songs stay loaded.
    static void Close();

    // Opens name through the file functions, reads the whole module and closes it again;
    // null when there is no file or it is not a module. The song loops until told otherwise.
    static Song* LoadSong(const char* name);
    // Stops the song wherever it plays and deletes it; false for a null song.
    static bool FreeSong(Song* song);
    // Plays the song from its beginning, on the channel where it plays already or on a free
    // one; false for a null song, without a device or without a free channel.
    static bool PlaySong(Song* song);
    // Plays the song forever (true) or once (false); false for a null song.
    static bool SetLooping(Song* song, bool loop);
    // Sets one channel's volume, or every channel's, brought into 0..255; false for a channel
    // that does not exist.
    static bool SetVolume(int channel, int volume);
    // Silences one channel, or every channel; false for a channel that does not exist.
    static bool StopSound(int channel);

    ~SoundSystem();

private:
    struct Channel {
        Song* m_pSong = nullptr;
        int m_Volume = kMaxVolume;
    };

    SoundSystem() = default;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    static SoundSystem& Instance();
    // The SDL audio callback: mixes every playing channel into the stream.
    static void Mix(void* self, Uint8* stream, int length);
    // The channels [first, last) that index names: all of them for kAllChannels; false for
    // a channel that does not exist.
    bool Channels(int index, size_t& first, size_t& last) const;

    SoundFile m_File;
    bool m_Open = false;
    int m_MixRate = 0;
    std::vector<Channel> m_Channels;
    std::vector<int32_t> m_Sum;
    std::vector<int16_t> m_Voice;
};

} // namespace Vq
