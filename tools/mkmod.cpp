// Writes the test and sample-show song: a four-channel ProTracker module of a given length.
//   mkmod OUTPUT.mod [SECONDS]    (60 seconds when no length is given)
#include "tools/lib/ModWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.mod [SECONDS]\n", argv[0]);
        return 2;
    }
    double seconds = 60;
    if (argc == 3) {
        char* end = nullptr;
        seconds = std::strtod(argv[2], &end);
        if (end == argv[2] || *end || !(seconds > 0) || seconds > VqTools::kModMaxSeconds) {
            std::fprintf(stderr, "%s: the length must be a number of seconds above 0 and up to %g\n",
                         argv[0], VqTools::kModMaxSeconds);
            return 2;
        }
    }
    const std::string song = VqTools::BuildMod(seconds);
    std::ofstream file(argv[1], std::ios::binary);
    file.write(song.data(), static_cast<std::streamsize>(song.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
