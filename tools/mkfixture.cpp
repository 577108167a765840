// Writes the sample show's models and images, made from the code in tools/lib, as files.
//   mkfixture OUTDIR [NAME...]   writes every file (or only those named) below OUTDIR
//   mkfixture --list             prints the archive path of every file it makes

#include "lib/Fixtures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <sys/stat.h>

namespace {

// Creates every folder on the way to path's last part.
void MakeParents(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0777);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: mkfixture OUTDIR [NAME...] | mkfixture --list\n";
        return 2;
    }
    const std::vector<VqTools::XpkEntry> files = VqTools::ShowFixtures();
    if (strcmp(argv[1], "--list") == 0) {
        for (const auto& file : files)
            std::cout << file.name << '\n';
        return 0;
    }
    std::set<std::string> wanted(argv + 2, argv + argc);
    for (const auto& file : files) {
        if (!wanted.empty() && !wanted.erase(file.name))
            continue;
        const std::string path = std::string(argv[1]) + "/" + file.name;
        MakeParents(path);
        std::ofstream out(path, std::ios::binary);
        out.write(file.data.data(), static_cast<std::streamsize>(file.data.size()));
        if (!out.flush()) {
            std::cerr << "mkfixture: could not write " << path << '\n';
            return 1;
        }
    }
    for (const auto& name : wanted) {
        std::cerr << "mkfixture: no file " << name << '\n';
        return 1;
    }
    return 0;
}
