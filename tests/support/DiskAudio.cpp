/*
 * SDL's audio is steered through environment variables, and what it wrote is read back from the
 * file. The constructor saves three variables before overwriting them, and the destructor puts
 * them back. Samples and Count open the file afresh on each call, so they see it as it stands, and
 * WaitFor polls Count.
 */
#include "DiskAudio.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace VqTest {

namespace {
constexpr const char* kVariables[] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"};
}

// m_File is built from m_Dir, which must therefore stay declared before it.
DiskAudio::DiskAudio(const std::string& driver, const std::string& name) : m_File(m_Dir / name)
{
    for (const char* variable : kVariables) {
        const char* value = getenv(variable);
        // An empty optional marks a variable that was unset, as distinct from one set to "", so
        // that the destructor can unset it again.
        m_Saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", m_File.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
}

DiskAudio::~DiskAudio()
{
    for (const auto& [variable, value] : m_Saved) {
        if (value)
            setenv(variable.c_str(), value->c_str(), 1);
        else
            unsetenv(variable.c_str());
    }
}

std::vector<int16_t> DiskAudio::Samples() const
{
    std::ifstream file(m_File, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The division drops a half-written last sample: 4097 bytes give 2048 samples.
    std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

size_t DiskAudio::Count() const
{
    // Opened at its end, the file's position is its size; a file not there yet counts as 0.
    std::ifstream file(m_File, std::ios::binary | std::ios::ate);
    return file ? static_cast<size_t>(file.tellg()) / sizeof(int16_t) : 0;
}

bool DiskAudio::WaitFor(size_t count) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (Count() >= count)
            return true;
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace VqTest
