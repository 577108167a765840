#include "tools/lib/ModWriter.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class ModWriterTest : public testing::TestWithParam<double> {};

// The song is a four-channel ProTracker module of the asked length, in one piece: loud enough
// to hear, never clipping, silent only after its end.
TEST_P(ModWriterTest, WritesAProTrackerSongOfTheAskedLength)
{
    const double seconds = GetParam();
    const std::string song = VqTools::BuildMod(seconds);
    ASSERT_GE(song.size(), 1084u);
    EXPECT_EQ("M.K.", song.substr(1080, 4));

    openmpt_module* module = openmpt_module_create_from_memory2(
        song.data(), song.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr);
    ASSERT_NE(nullptr, module);
    const char* type = openmpt_module_get_metadata(module, "type");
    EXPECT_STREQ("mod", type);
    openmpt_free_string(type);
    EXPECT_EQ(4, openmpt_module_get_num_channels(module));
    EXPECT_NEAR(seconds, openmpt_module_get_duration_seconds(module), VqTools::kModRowSeconds / 2);

    // Rendered at the show's rate: every tenth of a second until the end has sound in it.
    constexpr int kRate = 22050;
    std::vector<int16_t> tenth(2 * kRate / 10);
    int peak = 0;
    double rendered = 0;
    for (;;) {
        const size_t frames = openmpt_module_read_interleaved_stereo(module, kRate, kRate / 10,
                                                                     tenth.data());
        if (frames == 0)
            break;
        int loudest = 0;
        for (size_t i = 0; i < 2 * frames; ++i)
            loudest = std::max(loudest, std::abs(tenth[i]));
        if (rendered < seconds - VqTools::kModRowSeconds) {
            EXPECT_GT(loudest, 1000) << "silence at " << rendered << " s";
        }
        peak = std::max(peak, loudest);
        rendered += static_cast<double>(frames) / kRate;
    }
    EXPECT_LT(peak, 32767) << "the mix clips";
    openmpt_module_destroy(module);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ModWriterTest, testing::Values(0.12, 1.0, 7.68, 10.0, 61.0));

TEST(ModWriterSequenceTest, ALongSongRepeatsItsPatternsInASequence)
{
    const std::string song = VqTools::BuildMod(60);
    const int orders = static_cast<unsigned char>(song[950]);
    EXPECT_EQ(8, orders);
    std::vector<int> order;
    for (int i = 0; i < orders; ++i)
        order.push_back(static_cast<unsigned char>(song[952 + i]));
    // Intro, verse, two choruses and a breakdown, then the choruses again, and a cut verse.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 2, 3, 5}), order);
}

TEST(ModWriterLengthTest, RefusesALengthOutOfRange)
{
    for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           VqTools::kModMaxSeconds + 1})
        EXPECT_THROW(VqTools::BuildMod(seconds), std::invalid_argument) << seconds;
    EXPECT_NO_THROW(VqTools::BuildMod(VqTools::kModMaxSeconds));
}

} // namespace
