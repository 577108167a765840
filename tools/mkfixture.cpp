// mkfixture: writes the sample show's models and images, made by the code in tools/lib.

#include "tools/lib/Fixtures.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

const char* const kUsage =
    "usage: mkfixture OUTDIR [NAME...]\n"
    "       mkfixture --list\n"
    "Writes every file of the sample show made here (or only the NAMEs given) to OUTDIR/NAME,\n"
    "creating the folders on the way; NAME is the file's path in the archive, such as\n"
    "\"models/double_cone.ms3d\". --list prints every NAME, one a line.\n";

} // namespace

// Returns 0 on success, 1 when a file cannot be written and 2 for wrong arguments.
int main(int argc, char** argv)
{
    if (argc < 2 || strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0) {
        (argc < 2 ? std::cerr : std::cout) << kUsage;
        return argc < 2 ? 2 : 0;
    }
    const std::vector<VqTools::XpkEntry> files = VqTools::ShowFixtures();
    if (strcmp(argv[1], "--list") == 0) {
        for (const auto& file : files)
            std::cout << file.name << '\n';
        return 0;
    }
    // Names that are made here get struck off, so whatever remains is unknown. This happens before
    // any file is written, and only the first leftover is reported.
    std::set<std::string> wanted(argv + 2, argv + argc);
    for (const auto& file : files)
        if (!wanted.empty())
            wanted.erase(file.name);
    for (const auto& name : wanted) {
        std::cerr << "mkfixture: no file " << name << " is made here\n";
        return 2;
    }
    // A second set is needed because wanted has been emptied by now. An empty set means every
    // file.
    const std::set<std::string> named(argv + 2, argv + argc);
    for (const auto& file : files) {
        if (!named.empty() && !named.count(file.name))
            continue;
        const std::filesystem::path path = std::filesystem::path(argv[1]) / file.name;
        // The error is not examined here; a folder that could not be made shows up as a failed
        // write below.
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out.write(file.data.data(), static_cast<std::streamsize>(file.data.size()));
        // Flushing forces buffered bytes out, so that a full disk is noticed before success is
        // returned.
        if (!out.flush()) {
            std::cerr << "mkfixture: could not write " << path.string() << '\n';
            return 1;
        }
    }
    return 0;
}
