#pragma once

namespace Vq {

// One whole file in memory with a read position that stays within [0, length].
class MemFile {
public:
    // Takes ownership of data (length bytes, allocated with new[]).
    MemFile(char* data, int length);
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    // Copies up to n bytes from the position; returns how many were copied.
    int Read(void* dst, int n);
    // whence 0: from the start, 1: from the position, 2: from the end; clamped to the file.
    void Seek(int offset, signed char whence);
    int Tell() const { return m_Position; }
    int GetLength() const { return m_Length; }
    char* GetData() const { return m_pData; }

private:
    char* m_pData;
    int m_Length;
    int m_Position = 0;
};

} // namespace Vq
