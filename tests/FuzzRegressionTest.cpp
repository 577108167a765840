// Every input that once made a fuzz target fail, replayed through that target: one test per
// file of tests/fuzz/regress/<target>/ (dot files, which keep empty folders, aside). A test passes when the target returns; a fault of
// memory, an undefined operation (in the sanitizer build), a crash or an exception escaping
// the show's own error type fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VQ_ADDRESS_SANITIZER 1
#endif

#ifdef VQ_ADDRESS_SANITIZER
// The fuzz runs' memory limit (-rss_limit_mb=2048, which bounds every allocation too): an
// input that asks for more fails here as it failed there.
extern "C" const char* __asan_default_options()
{
    return "max_allocation_size_mb=2048";
}
#endif

extern "C" {
int VqFuzz_archive(const std::uint8_t* data, std::size_t size);
int VqFuzz_png(const std::uint8_t* data, std::size_t size);
int VqFuzz_model(const std::uint8_t* data, std::size_t size);
int VqFuzz_xml(const std::uint8_t* data, std::size_t size);
int VqFuzz_script(const std::uint8_t* data, std::size_t size);
int VqFuzz_song(const std::uint8_t* data, std::size_t size);
}

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

struct Target {
    const char* name;
    Entry entry;
};

const Target kTargets[] = {
    {"archive", VqFuzz_archive}, {"png", VqFuzz_png},       {"model", VqFuzz_model},
    {"xml", VqFuzz_xml},         {"script", VqFuzz_script}, {"song", VqFuzz_song},
};

struct Input {
    Target target;
    std::filesystem::path path;
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    for (const Target& target : kTargets) {
        const std::filesystem::path folder = std::filesystem::path(VQ_FUZZ_REGRESS) / target.name;
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files)
            inputs.push_back({target, file});
    }
    return inputs;
}

// What a test is run on, in gtest's messages.
void PrintTo(const Input& input, std::ostream* out)
{
    *out << input.path.string();
}

// "script_spike_state_of_no_set", from the target and the file name.
std::string TestName(const testing::TestParamInfo<Input>& info)
{
    std::string name = std::string(info.param.target.name) + "_" + info.param.path.stem().string();
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class FuzzRegression : public testing::TestWithParam<Input> {};

TEST_P(FuzzRegression, TargetReturns)
{
    std::ifstream in(GetParam().path, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().path;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(0, GetParam().target.entry(data, bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(Inputs()), TestName);

} // namespace
