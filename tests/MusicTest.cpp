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
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Samples = std::vector<int16_t>;

constexpr int kRate = 22050;
// Samples in two buffers of the device (512 stereo frames each): the slack allowed around the
// mixer's steps.
constexpr size_t kBuffer = 2048;
// libopenmpt dithers its 16-bit output, so two renderings differ by a step or two.
constexpr int kDither = 3;
// A song started again lets the voices it had sounding when stopped fade out under its first
// buffer: some 30 ms, below -60 dB.
constexpr size_t kFadeSamples = kBuffer;
constexpr int kFade = 64;
// What the mixer wrote before a change may still be on its way to the file: the buffer being
// written and what the file's stream holds back.
constexpr size_t kInFlight = 4 * kBuffer;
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

// Whether the reference lies at `at`; its first `fading` samples may carry older voices' fade.
bool Matches(const Samples& written, size_t at, const Samples& reference, size_t fading)
{
    if (written.size() < at + reference.size())
        return false;
    for (size_t i = 0; i < reference.size(); ++i)
        if (std::abs(written[at + i] - reference[i]) > (i < fading ? kFade : kDither))
            return false;
    return true;
}

// Where the reference begins in the written samples after `from`: the song starts on a
// buffer boundary, at most one buffer before its first sound.
size_t FindSong(const Samples& written, size_t from, const Samples& reference, size_t fading = 0)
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
        if (Matches(written, at - 2, reference, fading))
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

// A song that starts now is in the samples written from here on.
size_t Written(const VqTest::DiskAudio& audio)
{
    const size_t count = audio.Count();
    return count > kInFlight ? count - kInFlight : 0;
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

    // Plays the song and waits until the file holds its first `length` samples; returns where
    // to look for them.
    size_t PlayFor(size_t length)
    {
        const size_t before = Written(m_Audio);
        m_Music.Play();
        EXPECT_TRUE(m_Audio.WaitFor(m_Audio.Count() + kInFlight + length));
        return before;
    }

    // Stops the music and waits until the file holds `length` samples mixed after the stop;
    // returns where they begin.
    size_t StopFor(size_t length)
    {
        m_Music.Stop();
        const size_t stopped = m_Audio.Count() + kInFlight;
        EXPECT_TRUE(m_Audio.WaitFor(stopped + length));
        return stopped;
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

    const size_t before = PlayFor(reference.size());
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

    size_t before = PlayFor(reference.size());
    ASSERT_NE(kNotFound, FindSong(m_Audio.Samples(), before, reference));

    const size_t stopped = StopFor(kRate);
    EXPECT_TRUE(Silent(m_Audio.Samples(), stopped, stopped + kRate)) << "sound after Stop";

    before = PlayFor(reference.size());
    EXPECT_NE(kNotFound, FindSong(m_Audio.Samples(), before, reference, kFadeSamples))
        << "the second Play does not start at the song's beginning";
}

TEST_F(MusicTest, TheSongPlaysOnceThenTheOutputIsSilent)
{
    const std::string song = VqTools::BuildMod(1);
    Start(song);
    m_Music.Load("song.mod");
    const Samples reference = Reference(song, kRate / 4);

    // The song lasts one second; its last notes fade out within a tenth of a second.
    const size_t before = PlayFor(2 * 3 * kRate);
    const Samples written = m_Audio.Samples();
    const size_t start = FindSong(written, before, reference);
    ASSERT_NE(kNotFound, start);
    ASSERT_GE(written.size(), start + 2 * 3 * kRate);
    EXPECT_TRUE(Silent(written, start + 2 * 3 * kRate / 2, written.size())) << "the song repeats";
}

TEST_F(MusicTest, StopSilencesEveryChannelNotOnlyTheSong)
{
    Start(Song());
    m_Reader.Add("other.mod", VqTools::BuildMod(30));
    m_Music.Load("song.mod");
    const std::unique_ptr<Vq::Song, bool (*)(Vq::Song*)> other(
        Vq::SoundSystem::LoadSong(reinterpret_cast<const char*>(m_Reader.GetFile("other.mod"))),
        Vq::SoundSystem::FreeSong);
    ASSERT_NE(nullptr, other);
    ASSERT_TRUE(Vq::SoundSystem::PlaySong(other.get()));
    PlayFor(8 * kBuffer);
    const size_t stopped = StopFor(kRate);
    EXPECT_TRUE(Silent(m_Audio.Samples(), stopped, stopped + kRate));
}

TEST_F(MusicTest, TheChannelVolumeScalesTheSongFromSilenceTo255)
{
    Start(Song());
    m_Music.Load("song.mod");
    const Samples reference = Reference(Song(), kRate / 4);
    for (int volume : {128, 51, 0}) {
        SCOPED_TRACE(volume);
        ASSERT_TRUE(Vq::SoundSystem::SetVolume(Vq::SoundSystem::kAllChannels, volume));
        Samples scaled = reference;
        for (int16_t& sample : scaled)
            sample = static_cast<int16_t>(sample * volume / 255);
        const size_t before = PlayFor(scaled.size());
        const Samples written = m_Audio.Samples();
        if (volume == 0)
            EXPECT_TRUE(Silent(written, before, written.size()));
        else
            EXPECT_NE(kNotFound, FindSong(written, before, scaled, kFadeSamples));
        StopFor(kBuffer);
    }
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
    m_Music.Play();
    m_Music.Stop();
    m_Music.Play();
    m_Music.Stop();
    EXPECT_EQ("[Music::Play] Failed to play music.\n[Music::Play] Failed to play music.\n",
              testing::internal::GetCapturedStdout());
    ASSERT_TRUE(m_Audio.WaitFor(m_Audio.Count() + 8 * kBuffer));
    EXPECT_TRUE(Silent(m_Audio.Samples(), 0, m_Audio.Count()));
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
