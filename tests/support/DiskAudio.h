#pragma once

#include "TempDir.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VqTest {

// Points SDL's audio at its disk driver, writing raw samples into a file of a fresh directory
// with almost no delay between buffers, for as long as the object lives (the environment is
// restored afterwards). Make it before SDL's audio starts. driver names another SDL audio
// driver, and name the file inside the directory, for tests of devices that cannot open.
class DiskAudio {
public:
    explicit DiskAudio(const std::string& driver = "disk", const std::string& name = "audio.raw");
    ~DiskAudio();
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    const std::string& File() const { return m_File; }
    // The 16-bit samples written so far (stereo: left and right alternate), and their count.
    std::vector<int16_t> Samples() const;
    size_t Count() const;
    // Waits until at least count samples are written; false when that takes over 10 s.
    bool WaitFor(size_t count) const;

private:
    TempDir m_Dir;
    std::string m_File;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

} // namespace VqTest
