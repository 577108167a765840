/*
 * Decodes a tracker module through libopenmpt, feeding it from the sound library's file functions.
 * Load wraps those functions and the open handle in a stream on its own stack, which is enough
 * because libopenmpt reads the whole module while creating it. From then on the song owns the
 * module, and rendering, rewinding and looping act on that alone.
 */
#include "platform/Song.h"

#include "platform/SoundFile.h"

#include <libopenmpt/libopenmpt.h>

#include <climits>
#include <cstddef>

namespace Vq {

namespace {

// libopenmpt's stream over the sound library's file functions and one open handle.
struct Stream {
    const SoundFile& m_File;
    void* m_pHandle;
};

size_t StreamRead(void* stream, void* dst, size_t bytes)
{
    const Stream& s = *static_cast<Stream*>(stream);
    char* out = static_cast<char*>(dst);
    size_t done = 0;
    // One read may return less than asked and takes an int count, so it is repeated until the
    // request is met or a read gives zero or less.
    while (done < bytes) {
        const size_t left = bytes - done;
        const int ask = left > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(left);
        const int got = s.m_File.m_pRead(out + done, ask, s.m_pHandle);
        if (got <= 0)
            break;
        // A count above what was asked is cut, so that done never passes bytes.
        done += got > ask ? ask : got;
    }
    return done;
}

int StreamSeek(void* stream, int64_t offset, int whence)
{
    const Stream& s = *static_cast<Stream*>(stream);
    signed char origin;
    switch (whence) {
    case OPENMPT_STREAM_SEEK_SET: origin = 0; break;
    case OPENMPT_STREAM_SEEK_CUR: origin = 1; break;
    case OPENMPT_STREAM_SEEK_END: origin = 2; break;
    default: return -1;
    }
    // The file's seek takes an int; a larger offset is refused, as narrowing it would land
    // elsewhere.
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;
    return s.m_File.m_pSeek(s.m_pHandle, static_cast<int>(offset), origin) == 0 ? 0 : -1;
}

int64_t StreamTell(void* stream)
{
    const Stream& s = *static_cast<Stream*>(stream);
    const int position = s.m_File.m_pTell(s.m_pHandle);
    return position < 0 ? -1 : position;
}

} // namespace

Song* Song::Load(const SoundFile& file, void* handle)
{
    if (!file.m_pRead)
        return nullptr;
    Stream stream{file, handle};
    openmpt_stream_callbacks callbacks{};
    callbacks.read = StreamRead;
    // Without both functions the callbacks stay null, and libopenmpt treats the stream as
    // unseekable.
    if (file.m_pSeek && file.m_pTell) {
        callbacks.seek = StreamSeek;
        callbacks.tell = StreamTell;
    }
    openmpt_module* module = openmpt_module_create2(callbacks, &stream, openmpt_log_func_silent,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr);
    if (!module)
        return nullptr;
    Song* song = new Song(module);
    // libopenmpt plays a new module once unless told otherwise.
    song->SetLooping(true);
    return song;
}

Song::~Song()
{
    openmpt_module_destroy(m_pModule);
}

void Song::SetLooping(bool loop)
{
    // A repeat count of -1 repeats forever, 0 plays once.
    openmpt_module_set_repeat_count(m_pModule, loop ? -1 : 0);
}

void Song::Rewind()
{
    openmpt_module_set_position_order_row(m_pModule, 0, 0);
}

int Song::Render(int rate, int frames, int16_t* stereo)
{
    // A negative count would turn into a huge size_t in the call below.
    if (frames <= 0)
        return 0;
    return static_cast<int>(openmpt_module_read_interleaved_stereo(m_pModule, rate, frames, stereo));
}

} // namespace Vq
