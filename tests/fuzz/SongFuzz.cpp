// Song: the bytes loaded as the show's module through the music's five file callbacks and the
// sound layer, half a second of it rendered at the show's mixing rate, then freed. No audio
// device: the song is rendered straight through its own interface.
#include "FuzzTarget.h"

#include "platform/Song.h"
#include "platform/SoundSystem.h"
#include "vq/Music.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kMixRate = 22050;
constexpr int kFrames = kMixRate / 2;
constexpr int kBlock = 1024;

} // namespace

VQ_FUZZ_TARGET
{
    auto file = VqFuzz::InputFile(data, size);
    Vq::SoundSystem::SetFileCallbacks(Vq::cbopen, Vq::cbclose, Vq::cbread, Vq::cbseek, Vq::cbtell);
    // As the music hands it over: the file's address in place of a name.
    Vq::Song* song = Vq::SoundSystem::LoadSong(reinterpret_cast<const char*>(file.get()));
    if (!song)
        return 0;
    Vq::SoundSystem::SetLooping(song, false);
    std::vector<std::int16_t> stereo(2 * kBlock);
    for (int done = 0; done < kFrames;) {
        const int ask = kFrames - done < kBlock ? kFrames - done : kBlock;
        const int got = song->Render(kMixRate, ask, stereo.data());
        if (got < ask)
            break;
        done += got;
    }
    Vq::SoundSystem::FreeSong(song);
    return 0;
}
