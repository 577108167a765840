// Reading every entry of an archive of many small images through the archive reader, against
// zlib's bare uncompress of the same streams from memory.

#include "RunAgainstFloor.h"
#include "LoadShows.h"

#include "tests/support/TempDir.h"
#include "tools/lib/XpkWriter.h"
#include "vq/io/loaders/ReadXPK.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Entries and streams run in parallel: streams[i] is the compressed form of entries[i].data, so
// both sides of the benchmark unpack the same bytes in the same order.
struct ArchiveOnDisk {
    VqTest::TempDir dir;
    std::string path;
    std::vector<VqTools::XpkEntry> entries;
    std::vector<std::string> streams; // the zlib stream of each entry, as the archive stores it
};

// Builds the archive on the first call for a count and keeps it for the life of the program, since
// the benchmark function may be entered several times for one argument. The reference stays valid
// when other counts are added.
const ArchiveOnDisk& Archive(std::size_t count)
{
    static std::map<std::size_t, std::unique_ptr<ArchiveOnDisk>> made;
    std::unique_ptr<ArchiveOnDisk>& archive = made[count];
    if (!archive) {
        archive = std::make_unique<ArchiveOnDisk>();
        archive->entries = VqBench::TinyImages(count);
        for (const VqTools::XpkEntry& entry : archive->entries)
            archive->streams.push_back(VqTools::XpkStream(entry.data));
        archive->path = archive->dir.Write("demo.xpk", VqTools::BuildXpk(archive->entries));
    }
    return *archive;
}

void ArchiveReads(benchmark::State& state)
{
    const ArchiveOnDisk& archive = Archive(static_cast<std::size_t>(state.range(0)));
    std::vector<unsigned char> out(1 << 16);
    VqBench::RunAgainstFloor(
        state, [] {},
        [&] {
            for (std::size_t i = 0; i < archive.streams.size(); ++i) {
                const std::string& stream = archive.streams[i];
                // uncompress takes the room in the buffer through length and returns the unpacked
                // size in it, so it is set afresh for each stream.
                uLongf length = out.size();
                uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(stream.data()), stream.size());
                benchmark::DoNotOptimize(length);
            }
        },
        [&] {
            // The reader is made within the timed part, so its construction and Init count in
            // every iteration along with the lookups.
            Vq::ReadXPK reader(archive.path.c_str());
            reader.Init();
            for (const VqTools::XpkEntry& entry : archive.entries)
                benchmark::DoNotOptimize(reader.GetFile(entry.name.c_str()));
        });
    state.counters["entries"] = static_cast<double>(archive.entries.size());
}

} // namespace

BENCHMARK(ArchiveReads)->Arg(1000)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond);
