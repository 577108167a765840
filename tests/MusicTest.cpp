#include "platform/SoundSystem.h"
#include "support/DiskAudio.h"
#include "support/MemoryReader.h"
#include "tools/lib/ModWriter.h"
#include "vq/Exception.h"
#include "vq/Music.h"
#include "vq/io/MemFile.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<int16_t>;

constexpr int kRate = 22050;
// Samples in one buffer of the device: 1024 stereo frames.
constexpr size_t kBuffer = 2048;
// libopenmpt dithers its 16-bit output, so two renderings differ by a step or two.
constexpr int kDither = 3;
constexpr size_t kNotFound = static_cast<size_t>(-1);

// What libopenmpt itself renders for the song's first `frames` frames.
Samples Reference(const std::string& song, size_t frames)
{
    openmpt_module* module = openmpt_module_create_from_memory2(
        song.data(), song.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr);
    Samples out(2 * frames);
    if (module) {
        out.resize(2 * openmpt_module_read_interleaved_stereo(module, kRate, frames, out.data()));
        openmpt_module_destroy(module);
    }
    return out;
}

bool Matches(const Samples& written, size_t at, const Samples& reference)
{
    if (written.size() < at + reference.size())
        return false;
    for (size_t i = 0; i < reference.size(); ++i)
        if (std::abs(written[at + i] - reference[i]) > kDither)
            return false;
    return true;
}

// Where the reference begins in the written samples after `from`: the song starts on a
// buffer boundary, at most one buffer before its first sound.
size_t FindSong(const Samples& written, size_t from, const Samples& reference)
{
    from -= from % 2;
    size_t sound = from;
    while (sound < written.size() && written[sound] == 0)
        ++sound;
    if (sound == written.size())
        return kNotFound;
    sound -= sound % 2;
    const size_t lowest = sound > from + kBuffer ? sound - kBuffer : from;
    for (size_t at = sound + 2; at > lowest; at -= 2)
        if (Matches(written, at - 2, reference))
            return at - 2;
    return kNotFound;
}

bool Silent(const Samples& samples, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < samples.size(); ++i)
        if (samples[i])
            return false;
    return true;
}

// A song that has begun by now is in the samples written from here on.
size_t Written(const VqTest::DiskAudio& audio)
{
    const size_t size = audio.Samples().size();
    return size > 2 * kBuffer ? size - 2 * kBuffer : 0;
}

class MusicTest : public testing::Test {
protected:
    void TearDown() override { Vq::SoundSystem::Close(); }

    // Starts the music on the disk driver with `song` as "song.mod".
    void Start(const std::string& song)
    {
        m_Reader.Add("song.mod", song);
        m_Music.Init(kRate);
        ASSERT_TRUE(m_Audio.WaitFor(kBuffer));
    }

    VqTest::DiskAudio m_Audio;
    VqTest::MemoryReader m_Reader;
    Vq::Music m_Music{&m_Reader};
};

const std::string& Song()
{
    static const std::string song = VqTools::BuildMod(20);
    return song;
}

TEST_F(MusicTest, PlaysTheSongFromItsStartAtFullVolumeWhereverTheFileWasLeft)
{
    Start(Song());
    // Another user of the file has left its position in the middle.
    m_Reader.GetFile("song.mod")->Seek(5000, 0);
    m_Music.Load("song.mod");
    const Samples reference = Reference(Song(), kRate);
    ASSERT_FALSE(Silent(reference, 0, reference.size()));

    const size_t before = Written(m_Audio);
    m_Music.Play();
    ASSERT_TRUE(m_Audio.WaitFor(before + reference.size() + 4 * kBuffer));
    const Samples written = m_Audio.Samples();
    const size_t start = FindSong(written, before, reference);
    ASSERT_NE(kNotFound, start) << "the first second is not libopenmpt's rendering of the song";
    EXPECT_TRUE(Silent(written, 0, start)) << "sound before the song";
}

TEST_F(MusicTest, StopSilencesAndPlayStartsAgainFromTheBeginning)
{
    Start(Song());
    m_Music.Load("song.mod");
    const Samples reference = Reference(Song(), kRate / 2);

    size_t before = Written(m_Audio);
    m_Music.Play();
    ASSERT_TRUE(m_Audio.WaitFor(before + reference.size() + 4 * kBuffer));
    ASSERT_NE(kNotFound, FindSong(m_Audio.Samples(), before, reference));

    m_Music.Stop();
    // What the mixer wrote before Stop may still be on its way to the file.
    const size_t stopped = m_Audio.Samples().size() + 2 * kBuffer;
    ASSERT_TRUE(m_Audio.WaitFor(stopped + kRate));
    EXPECT_TRUE(Silent(m_Audio.Samples(), stopped, stopped + kRate)) << "sound after Stop";

    before = Written(m_Audio);
    m_Music.Play();
    ASSERT_TRUE(m_Audio.WaitFor(before + reference.size() + 4 * kBuffer));
    EXPECT_NE(kNotFound, FindSong(m_Audio.Samples(), before, reference))
        << "the second Play does not start at the song's beginning";
}

TEST_F(MusicTest, TheSongPlaysOnceThenTheOutputIsSilent)
{
    const std::string song = VqTools::BuildMod(1);
    Start(song);
    m_Music.Load("song.mod");
    const Samples reference = Reference(song, kRate / 4);

    const size_t before = Written(m_Audio);
    m_Music.Play();
    // The song lasts one second; its last notes fade out within a tenth of a second.
    ASSERT_TRUE(m_Audio.WaitFor(before + 2 * 3 * kRate));
    const Samples written = m_Audio.Samples();
    const size_t start = FindSong(written, before, reference);
    ASSERT_NE(kNotFound, start);
    EXPECT_TRUE(Silent(written, start + 2 * 3 * kRate / 2, written.size())) << "the song repeats";
}

TEST_F(MusicTest, StopSilencesEveryChannelNotOnlyTheSong)
{
    Start(Song());
    m_Reader.Add("other.mod", VqTools::BuildMod(30));
    m_Music.Load("song.mod");
    Vq::Song* other = Vq::SoundSystem::LoadSong(
        reinterpret_cast<const char*>(m_Reader.GetFile("other.mod")));
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(Vq::SoundSystem::PlaySong(other));
    m_Music.Play();
    ASSERT_TRUE(m_Audio.WaitFor(Written(m_Audio) + 8 * kBuffer));
    m_Music.Stop();
    const size_t stopped = m_Audio.Samples().size() + 2 * kBuffer;
    ASSERT_TRUE(m_Audio.WaitFor(stopped + kRate));
    EXPECT_TRUE(Silent(m_Audio.Samples(), stopped, stopped + kRate));
    Vq::SoundSystem::FreeSong(other);
}

struct NotAModule {
    const char* name;
    std::string bytes;
};

void PrintTo(const NotAModule& file, std::ostream* out)
{
    *out << file.name;
}

class MusicNotAModuleTest : public MusicTest, public testing::WithParamInterface<NotAModule> {};

TEST_P(MusicNotAModuleTest, PrintsTheLoadLineOnceAndThePlayLineAtEachPlay)
{
    Start(GetParam().bytes);
    testing::internal::CaptureStdout();
    m_Music.Load("song.mod");
    EXPECT_EQ("[Music::Load] Failed to load music.\n", testing::internal::GetCapturedStdout());

    testing::internal::CaptureStdout();
    const size_t before = Written(m_Audio);
    m_Music.Play();
    m_Music.Stop();
    m_Music.Play();
    m_Music.Stop();
    EXPECT_EQ("[Music::Play] Failed to play music.\n[Music::Play] Failed to play music.\n",
              testing::internal::GetCapturedStdout());
    ASSERT_TRUE(m_Audio.WaitFor(before + 8 * kBuffer));
    EXPECT_TRUE(Silent(m_Audio.Samples(), 0, before + 8 * kBuffer));
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicNotAModuleTest,
    testing::Values(NotAModule{"Empty", ""},
                    NotAModule{"Text", "<demo title=\"not a song\">\n</demo>\n"},
                    NotAModule{"HeaderCutShort", VqTools::BuildMod(1).substr(0, 1000)}),
    [](const testing::TestParamInfo<NotAModule>& info) { return info.param.name; });

struct NoDevice {
    const char* name;
    const char* driver;
    const char* file;
};

void PrintTo(const NoDevice& device, std::ostream* out)
{
    *out << device.name;
}

class MusicNoDeviceTest : public testing::TestWithParam<NoDevice> {
protected:
    void TearDown() override { Vq::SoundSystem::Close(); }
};

TEST_P(MusicNoDeviceTest, PrintsTheInitLineAndThenFetchesNoSong)
{
    VqTest::DiskAudio audio(GetParam().driver, GetParam().file);
    VqTest::MemoryReader reader;
    Vq::Music music(&reader);
    testing::internal::CaptureStdout();
    music.Init(kRate);
    EXPECT_EQ("[Music::Init] Failed to init sound.\n", testing::internal::GetCapturedStdout());

    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(music.Load("missing.mod"));
    music.Play();
    music.Stop();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(0, reader.Reads());
}

INSTANTIATE_TEST_SUITE_P(
    Devices, MusicNoDeviceTest,
    testing::Values(NoDevice{"UnknownDriver", "no-such-driver", "audio.raw"},
                    NoDevice{"DeviceThatCannotOpen", "disk", "no-such-folder/audio.raw"}),
    [](const testing::TestParamInfo<NoDevice>& info) { return info.param.name; });

TEST_F(MusicTest, ASongNameTheReaderLacksThrowsTheReadersError)
{
    Start(Song());
    try {
        m_Music.Load("missing.mod");
        FAIL() << "no error";
    } catch (const Vq::Exception& error) {
        EXPECT_STREQ("[MemoryReader::Read]", error.GetFunctionName());
        EXPECT_STREQ("Could not find missing.mod.", error.GetMessage());
    }
    // No song counts as loaded: Play and Stop do nothing.
    testing::internal::CaptureStdout();
    m_Music.Play();
    m_Music.Stop();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

} // namespace
