#pragma once

#include <cstdint>

struct openmpt_module;

namespace Vq {

struct SoundFile;

// One tracker module decoded by libopenmpt, with its playing position. Not thread-safe: the
// sound system renders it on the audio thread and changes it only under the audio lock.
class Song {
public:
    // Reads the whole module from the open handle through the file's read, seek and tell
    // (seeking only when the file has both) and returns the song, or null when the bytes are
    // not a module libopenmpt plays. The handle is not used after the call.
    static Song* Load(const SoundFile& file, void* handle);
    ~Song();
    Song(const Song&) = delete;
    Song& operator=(const Song&) = delete;

    // On: the module's own loop plays forever (the initial state); off: it plays once.
    void SetLooping(bool loop);
    // Back to the first row of the first order.
    void Rewind();
    // Writes up to frames interleaved 16-bit stereo frames at rate Hz; returns how many it
    // wrote, fewer than asked (0 once over) when the song has ended.
    int Render(int rate, int frames, int16_t* stereo);

private:
    explicit Song(openmpt_module* module) : m_pModule(module) {}

    openmpt_module* m_pModule;
};

} // namespace Vq
