/*
 * Reads from an owned buffer through a position that both reading and seeking keep within the
 * file.
 */
#include "vq/io/MemFile.h"

#include <cstring>

namespace Vq {

MemFile::MemFile(char* data, int length) : m_pData(data), m_Length(length)
{
}

MemFile::~MemFile()
{
    delete[] m_pData;
}

int MemFile::Read(void* dst, int n)
{
    const int left = m_Length - m_Position;
    // With length 10 and position 8, a request for 5 bytes copies 2; a negative one copies none.
    const int count = n < 0 ? 0 : (n > left ? left : n);
    if (count > 0)
        memcpy(dst, m_pData + m_Position, count);
    m_Position += count;
    return count;
}

void MemFile::Seek(int offset, signed char whence)
{
    // Wider than int, so adding a large offset cannot overflow before the clamping below.
    long long position;
    switch (whence) {
    case 0: position = offset; break;
    case 1: position = static_cast<long long>(m_Position) + offset; break;
    case 2: position = static_cast<long long>(m_Length) + offset; break;
    default: return;
    }
    if (position > m_Length)
        position = m_Length;
    if (position < 0)
        position = 0;
    m_Position = static_cast<int>(position);
}

} // namespace Vq
