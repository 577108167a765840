#pragma once

namespace Vq {

// The file access of the sound library: songs are read through these five functions only.
// open turns the name given to the loader into a handle (null: no file); read copies up to
// count bytes and returns how many it copied; seek moves the position (origin 0 start,
// 1 current, 2 end) and returns 0 on success; tell returns the position.
struct SoundFile {
    void* (*m_pOpen)(const char* name) = nullptr;
    void (*m_pClose)(void* handle) = nullptr;
    int (*m_pRead)(void* buffer, int count, void* handle) = nullptr;
    int (*m_pSeek)(void* handle, int offset, signed char origin) = nullptr;
    int (*m_pTell)(void* handle) = nullptr;
};

} // namespace Vq
