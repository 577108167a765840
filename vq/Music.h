#pragma once

namespace Vq {

class DataReader;
class Song;

// The sound library's file access, on the song's MemFile: the handle is the MemFile's address,
// which Music::Load hands to the library in place of a file name.
void* cbopen(const char* name);
void cbclose(void* handle);
int cbread(void* buffer, int count, void* handle);
int cbseek(void* handle, int offset, signed char origin);
int cbtell(void* handle);

// The show's song: a tracker module from the file source, played through the sound library.
// Sound is optional: a library that does not start, or a song it cannot load or play, prints
// one line on standard output and leaves the show running; nothing here throws but the
// source's own error for a song name it lacks.
class Music {
public:
    // Installs the five file callbacks in the sound library; the reader is borrowed.
    explicit Music(DataReader* reader);
    // Frees the song held.
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Starts the sound library at mixRate Hz with 32 channels.
    void Init(int mixRate);
    // Fetches the named file and loads the song from it, at full volume, played once.
    void Load(const char* name);
    // Starts the song from its beginning.
    void Play();
    // Silences every channel of the library.
    void Stop();

private:
    bool m_Initialized;
    bool m_Loaded;
    int m_Volume;
    DataReader* m_pReader;
    Song* m_pSong;
};

} // namespace Vq
