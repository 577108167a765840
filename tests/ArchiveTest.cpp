// The .xpk archive reader: plain archives and archives behind the marker inside a host file,
// every message, and damaged archives of every kind.

#include "support/TempDir.h"

#include "tools/lib/XpkWriter.h"
#include "vq/Exception.h"
#include "vq/io/MemFile.h"
#include "vq/io/loaders/ReadXPK.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using VqTools::BuildXpk;
using VqTools::XpkEntry;

// Copies by length rather than up to a terminator, so zero bytes inside an entry take part in the
// comparison.
std::string Bytes(const Vq::MemFile* file)
{
    return std::string(file->GetData(), file->GetLength());
}

// Every byte value, then a long run that compresses well.
std::string BinaryBytes()
{
    // Holds 256 + 70000 = 70256 bytes. The long run is made of '$', the byte that ends a name in
    // the directory, so entry data full of it must not disturb the parsing of names.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    bytes += std::string(70000, '$');
    return bytes;
}

// Tests pick entries out of this list by index (0, 1 and 3), so a new entry belongs at the end.
// The empty entry covers a stream that inflates to nothing, and the last one is 1048576 + 3 bytes
// long, its "end" showing that the tail arrives too.
const std::vector<XpkEntry> kShow = {
    {"demo.xml", "<demo title=\"Fennix\">\n</demo>\n"},
    {"images/a.png", BinaryBytes()},
    {"empty", ""},
    {"models/double_cone.ms3d", std::string(1 << 20, 'm') + "end"},
};

// Reads a little-endian number, highest byte first: the bytes 01 02 00 00 give 0x201 = 513. The
// cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the higher bits,
// and at() throws when the four bytes do not all lie in the string.
uint32_t GetU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The inverse of GetU32. It overwrites four bytes in place, so the offsets of everything behind
// them stay valid.
void SetU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

std::string U32(uint32_t value)
{
    std::string out;
    VqTools::PutU32(out, value);
    return out;
}

// Offset of the record count in a plain archive.
size_t DirectoryOf(const std::string& archive)
{
    // The leading number D counts the bytes between itself and the directory, hence the 4 for its
    // own size. This holds for a plain archive; behind a marker the start of the data has to be
    // added.
    return 4 + GetU32(archive, 0);
}

// Tag and message of what f throws as a Vq::Exception, or "returned".
std::string Thrown(const std::function<void()>& f)
{
    // Catches Vq::Exception alone. An exception of another type passes through and fails the test,
    // so "returned" means that f really ended normally.
    try {
        f();
    } catch (Vq::Exception e) {
        return std::string(e.GetFunctionName()) + " " + e.GetMessage();
    }
    return "returned";
}

// An archive file in a directory of its own, with a reader on it. Construction does not call Init,
// so each test can check what Init reports before it asks for entries. Get lets an exception
// escape and is for entries that must be served; Fetch turns the outcome into text and drops the
// file.
struct Archive {
    Archive(const std::string& name, const std::string& bytes) : path(dir.Write(name, bytes)), reader(path.c_str()) {}

    std::string Get(const char* name) { return Bytes(reader.GetFile(name)); }
    std::string Init() { return Thrown([this] { reader.Init(); }); }
    std::string Fetch(const char* name) { return Thrown([&] { reader.GetFile(name); }); }

    // The order of these members matters: path is made by writing into dir, and reader is built
    // from path, so each has to be initialised before the next. Destruction runs the other way,
    // and the reader goes first.
    VqTest::TempDir dir;
    std::string path;
    Vq::ReadXPK reader;
};

// Changes the working directory for as long as it lives.
class WorkingDir {
public:
    // The old directory is stored in the initialiser, before the body changes it. Declare the
    // guard after the directory it enters, so that the old one is restored before that directory
    // object is destroyed.
    explicit WorkingDir(const std::string& path) : m_Old(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDir() { std::filesystem::current_path(m_Old); }

private:
    std::filesystem::path m_Old;
};

TEST(ReadXPK, ServesEveryEntryOfAPlainArchive)
{
    Archive a("demo.xpk", BuildXpk(kShow));
    ASSERT_EQ("returned", a.Init());
    for (const XpkEntry& entry : kShow) {
        Vq::MemFile* file = a.reader.GetFile(entry.name.c_str());
        ASSERT_NE(nullptr, file) << entry.name;
        EXPECT_EQ(0, file->Tell());
        EXPECT_EQ(entry.data.size(), static_cast<size_t>(file->GetLength())) << entry.name;
        // Compared with EXPECT_TRUE because EXPECT_EQ would print both strings on a failure, about
        // a megabyte each for the last entry.
        EXPECT_TRUE(entry.data == Bytes(file)) << entry.name;
    }
}

TEST(ReadXPK, ServesAnArchiveBehindTheMarker)
{
    const std::string archive = BuildXpk(kShow);
    // The name decides how a file is read: only one ending in lower-case ".xpk" starts at offset
    // 0, the others are searched for "xPk". In host.exe the bytes before the data are "xPxPxPk",
    // so a search that fails on a partial match has to accept the same 'x' as a new beginning.
    // With 65534 host bytes the 'k' falls at offset 65536; with 65535 the "Pk" does.
    struct Case {
        const char* file;
        std::string host;
    } cases[] = {
        {"host.bin", "abc"},                    // S = 6
        {"fennix", ""},                         // marker at offset 0, S = 3
        {"host.exe", std::string(200000, 'x') + "xPxP"}, // marker past the first read block
        {"host.a", std::string(65534, 'a')},             // marker across a block boundary
        {"host.b", std::string(65535, 'b')},
        {"demo.XPK", "upper case is no .xpk"},
        {"demo.xpk.bak", "\x7f" "ELF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Archive a(c.file, VqTools::EmbedXpk(c.host, archive));
        ASSERT_EQ("returned", a.Init());
        EXPECT_EQ(kShow[0].data, a.Get("demo.xml"));
        EXPECT_TRUE(kShow[1].data == a.Get("images/a.png"));
        EXPECT_TRUE(kShow[3].data == a.Get("models/double_cone.ms3d"));
    }
}

TEST(ReadXPK, MarkerAtOffsetThreeStartsTheDataAtSix)
{
    // Assembled by hand: D at offset 6, the one stream at offset 10, the directory behind it.
    const std::string stream = BuildXpk({{"a", "hello"}}).substr(4);
    // Cuts the directory off the end: 2 bytes for "a$", 8 for the two sizes and 4 for the record
    // count. What remains is the compressed stream alone.
    const std::string packed = stream.substr(0, stream.size() - 2 - 8 - 4);
    std::string file = "abcxPk" + U32(packed.size()) + packed + U32(1) + "a$" + U32(5) + U32(packed.size());
    ASSERT_EQ(packed, file.substr(10, packed.size()));
    Archive a("host", file);
    ASSERT_EQ("returned", a.Init());
    EXPECT_EQ("hello", a.Get("a"));

    // The same bytes under a name ending in ".xpk" are read from offset 0: D is "abcx".
    Archive plain("host.xpk", file);
    // "abcx" read as a little-endian number is 0x78636261, far past the end of this small file.
    EXPECT_EQ("[ReadXPK::Init] Archive directory lies outside " + plain.path + ".", plain.Init());
}

TEST(ReadXPK, ShortPathsAreSearchedForTheMarker)
{
    VqTest::TempDir dir;
    const std::string archive = BuildXpk({{"demo.xml", "<demo/>"}});
    // "pk" is shorter than the suffix it is compared with, so it must go to the marker search.
    // ".xpk" is nothing but the suffix, and its file has no marker, so it has to be read from
    // offset 0.
    dir.Write("pk", "host" + std::string("xPk") + archive);
    dir.Write(".xpk", archive);
    WorkingDir here(dir.Path());
    for (const char* path : {"pk", ".xpk"}) {
        Vq::ReadXPK reader(path);
        EXPECT_EQ("returned", Thrown([&] { reader.Init(); })) << path;
        EXPECT_EQ("<demo/>", Bytes(reader.GetFile("demo.xml"))) << path;
    }
}

TEST(ReadXPK, InitMessages)
{
    const std::string archive = BuildXpk({{"demo.xml", "<demo/>"}});
    // The DEMO.XPK case below searches this archive for a marker and must find none. Compressed
    // bytes could contain one by chance, which would change the message.
    ASSERT_EQ(std::string::npos, archive.find("xPk"));
    // The cases around the directory turn on D against the bytes that follow. D = 0 in a 4-byte
    // file puts the directory exactly at the end, so it is cut short; D = 1 puts it at 5, outside.
    // D = 0xFFFFFFFF must not wrap, since 4 + D is 3 in 32 bits. Behind the marker, D = 5 points
    // to 9 where 8 bytes are left.
    struct Case {
        const char* file;
        std::string bytes;
        const char* message; // the archive path follows, then the end
    } cases[] = {
        {"host.bin", "no marker here", "[ReadXPK::Init] Can't find xpk data in \""},
        {"host.bin", "ends in xP", "[ReadXPK::Init] Can't find xpk data in \""},
        {"host.bin", "x", "[ReadXPK::Init] Can't find xpk data in \""},
        {"host.bin", "", "[ReadXPK::Init] Can't find xpk data in \""},
        {"host.bin", "xpk XPK xPK", "[ReadXPK::Init] Can't find xpk data in \""},
        {"DEMO.XPK", archive, "[ReadXPK::Init] Can't find xpk data in \""},
        {"host.bin", "xPk", "[ReadXPK::Init] Archive directory is cut short in "},
        {"demo.xpk", "", "[ReadXPK::Init] Archive directory is cut short in "},
        {"demo.xpk", "\1\0\0", "[ReadXPK::Init] Archive directory is cut short in "},
        {"demo.xpk", U32(0), "[ReadXPK::Init] Archive directory is cut short in "},
        {"demo.xpk", U32(1), "[ReadXPK::Init] Archive directory lies outside "},
        {"demo.xpk", U32(0xFFFFFFFF) + U32(0), "[ReadXPK::Init] Archive directory lies outside "},
        {"host.bin", "xPk" + U32(5) + U32(0), "[ReadXPK::Init] Archive directory lies outside "},
    };
    for (const Case& c : cases) {
        Archive a(c.file, c.bytes);
        // A message that opens a quotation mark before the path closes it again before the full
        // stop.
        const bool quoted = std::string(c.message).back() == '"';
        EXPECT_EQ(c.message + a.path + (quoted ? "\"." : "."), a.Init()) << c.bytes;
    }

    VqTest::TempDir dir;
    std::filesystem::create_directory(dir / "sub.xpk");
    // Missing files and directories give the same message, with and without the ".xpk" ending.
    for (const std::string& path : {dir / "missing.xpk", dir / "missing.bin", dir.Path(), dir / "sub.xpk"}) {
        Vq::ReadXPK reader(path.c_str());
        EXPECT_EQ("[ReadXPK::Init] Can't open archive " + path + ".", Thrown([&] { reader.Init(); }));
    }
}

TEST(ReadXPK, ReadMessages)
{
    Archive a("demo.xpk", BuildXpk({{"demo.xml", "<demo/>"}, {"images/a.png", "png"}}));
    ASSERT_EQ("returned", a.Init());

    // A4: names are matched whole, byte for byte.
    for (const char* name : {"demo", "demo.xm", "demo.xml ", "Demo.xml", "DEMO.XML", "./demo.xml",
                             "images\\a.png", "a.png", "images/", ""}) {
        EXPECT_EQ(std::string("[ReadXPK::Read] Could not find ") + name + ".", a.Fetch(name));
        // Asked twice, so that a failed lookup leaves nothing behind that changes the next answer.
        EXPECT_EQ(std::string("[ReadXPK::Read] Could not find ") + name + ".", a.Fetch(name));
    }

    // A3: a cached name; the archive is not touched any more.
    Vq::MemFile* file = a.reader.GetFile("demo.xml");
    // With the file gone, the same pointer can only come from the cache. GetFile returns a cached
    // entry, while calling Read directly for it is an error.
    std::filesystem::remove(a.path);
    EXPECT_EQ(file, a.reader.GetFile("demo.xml"));
    EXPECT_EQ("[ReadXPK::Read] File already loaded (demo.xml).", Thrown([&] { a.reader.Read("demo.xml"); }));

    // A5, then a retry once the archive is back.
    EXPECT_EQ("[ReadXPK::Read] Can't open archive " + a.path + ".", a.Fetch("images/a.png"));
    // A failed open must not be remembered: the same reader serves the entry once the file exists
    // again, without another Init.
    EXPECT_EQ("[ReadXPK::Read] Can't open archive " + a.path + ".", a.Fetch("images/a.png"));
    a.dir.Write("demo.xpk", BuildXpk({{"demo.xml", "<demo/>"}, {"images/a.png", "png"}}));
    EXPECT_EQ("png", a.Get("images/a.png"));
}

TEST(ReadXPK, DirectoryCornerCases)
{
    // Duplicate names: the first record is served.
    Archive twice("demo.xpk", BuildXpk({{"a", "first"}, {"b", "b"}, {"a", "second"}}));
    ASSERT_EQ("returned", twice.Init());
    EXPECT_EQ("first", twice.Get("a"));
    EXPECT_EQ("b", twice.Get("b"));

    // No records at all.
    Archive none("demo.xpk", BuildXpk({}));
    ASSERT_EQ("returned", none.Init());
    EXPECT_EQ("[ReadXPK::Read] Could not find demo.xml.", none.Fetch("demo.xml"));

    // Names with any byte but '$'.
    const std::string odd = std::string("sp ace/\x01\xff/") + '\0' + "z";
    Archive names("demo.xpk", BuildXpk({{"", "nameless"}, {odd, "odd"}}));
    ASSERT_EQ("returned", names.Init());
    EXPECT_EQ("nameless", names.Get(""));
    // The stored name goes on after its zero byte, but a C string ends there. The part before it
    // is a different name and must not match, although the record begins with it.
    EXPECT_EQ("[ReadXPK::Read] Could not find sp ace/\x01\xff/.", names.Fetch("sp ace/\x01\xff/"));

    // The directory is found by D alone and the streams by their sizes alone: bytes between
    // the streams and the directory, and bytes after the last record, are never read.
    std::string padded = BuildXpk({{"a", "alpha"}, {"b", "beta"}});
    const size_t directory = DirectoryOf(padded);
    padded.insert(directory, "padding");
    // D becomes its old value, directory - 4, plus the 7 bytes of "padding". The stored sizes are
    // untouched, so the streams are still found from the front.
    SetU32(padded, 0, directory - 4 + 7);
    padded += "trailing bytes$$$";
    Archive gaps("demo.xpk", padded);
    ASSERT_EQ("returned", gaps.Init());
    EXPECT_EQ("alpha", gaps.Get("a"));
    EXPECT_EQ("beta", gaps.Get("b"));
}

TEST(ReadXPK, EveryCutOfTheDirectoryIsReported)
{
    const std::string archive = BuildXpk({{"demo.xml", "<demo/>"}, {"song.xm", "xm"}});
    const size_t directory = DirectoryOf(archive);
    for (size_t length = 0; length < archive.size(); ++length) {
        Archive a("demo.xpk", archive.substr(0, length));
        // Below 4 bytes D itself is incomplete. From 4 up to the directory, D can be read but
        // points past the end. From the directory on, the count or a record is incomplete; at
        // exactly that length the count is missing entirely.
        const std::string expected = length >= 4 && length < directory
                                         ? "[ReadXPK::Init] Archive directory lies outside " + a.path + "."
                                         : "[ReadXPK::Init] Archive directory is cut short in " + a.path + ".";
        ASSERT_EQ(expected, a.Init()) << "cut at " << length << " of " << archive.size();
    }

    // More records promised than present, and a name that never ends.
    std::string more = archive;
    SetU32(more, directory, 3);
    std::string huge = archive;
    SetU32(huge, directory, 0xFFFFFFFF);
    // One record is promised, but its name has no '$', so the search for the end of the name runs
    // into the end of the file.
    std::string endless = archive.substr(0, directory) + U32(1) + std::string(100000, 'n');
    for (const std::string& bytes : {more, huge, endless}) {
        Archive a("demo.xpk", bytes);
        EXPECT_EQ("[ReadXPK::Init] Archive directory is cut short in " + a.path + ".", a.Init());
    }
}

// A one-entry archive "demo.xml" whose record is changed by patch, read back through GetFile.
std::string ReadPatched(const std::function<void(std::string&, size_t record)>& patch,
                        std::string* path = nullptr, std::string content = "<demo>\n</demo>\n")
{
    std::string archive = BuildXpk({{"demo.xml", content}});
    // Skips the 4-byte count and the 9 bytes of "demo.xml$". A patch thus finds the unpacked size
    // at record and the stored size at record + 4.
    patch(archive, DirectoryOf(archive) + 4 + 9);
    Archive a("demo.xpk", archive);
    if (path)
        *path = a.path;
    const std::string init = a.Init();
    if (init != "returned")
        return init;
    const std::string first = a.Fetch("demo.xml");
    // An entry that failed once must fail the same way again, not come back from the cache half
    // filled.
    EXPECT_EQ(first, a.Fetch("demo.xml")) << "a second request gives another answer";
    return first;
}

TEST(ReadXPK, EntriesOutsideTheFileAreReported)
{
    // Streams begin at offset 4, so a stored size of b.size() - 4 would end exactly at the end of
    // the file. The last patch goes one byte beyond that.
    const std::function<void(std::string&, size_t)> patches[] = {
        [](std::string& b, size_t r) { SetU32(b, r + 4, GetU32(b, r + 4) + 1000); },
        [](std::string& b, size_t r) { SetU32(b, r + 4, 0xFFFFFFFF); },
        [](std::string& b, size_t r) { SetU32(b, r + 4, b.size() - 4 + 1); }, // one byte too many
    };
    for (const auto& patch : patches) {
        std::string path;
        const std::string message = ReadPatched(patch, &path);
        EXPECT_EQ("[ReadXPK::Read] Entry demo.xml lies outside " + path + ".", message);
    }

    // Records whose stored sizes add up past 32 bits.
    std::string archive = U32(0) + U32(3);
    for (const char* name : {"a", "b", "c"})
        archive += std::string(name) + "$" + U32(1) + U32(0xFFFFFFFF);
    Archive a("demo.xpk", archive);
    // Init accepts these records: where an entry lies is checked when it is requested, not when
    // the directory is read.
    ASSERT_EQ("returned", a.Init());
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ("[ReadXPK::Read] Entry " + std::string(name) + " lies outside " + a.path + ".", a.Fetch(name));
}

TEST(ReadXPK, CorruptEntriesAreNeverServed)
{
    // In a one-entry archive the stream starts at b[4] with the two-byte zlib header, so b[8] lies
    // in the compressed data behind it. Sizes that disagree with the stream count as corrupt in
    // both directions.
    const std::function<void(std::string&, size_t)> patches[] = {
        [](std::string& b, size_t r) { SetU32(b, r, GetU32(b, r) + 1); },     // inflates short
        [](std::string& b, size_t r) { SetU32(b, r, GetU32(b, r) - 1); },     // inflates long
        [](std::string& b, size_t r) { SetU32(b, r, 0); },
        [](std::string& b, size_t r) { SetU32(b, r + 4, GetU32(b, r + 4) - 1); }, // stream cut
        [](std::string& b, size_t r) { SetU32(b, r + 4, 0); },
        [](std::string& b, size_t) { b[8] ^= 0x20; },                         // damaged data
        [](std::string& b, size_t) { b[4] = 0; },                             // no zlib header
        [](std::string& b, size_t r) { SetU32(b, r, 0x7FFFFFFF); },           // no buffer of 2 GiB
        [](std::string& b, size_t r) { SetU32(b, r, 0xFFFFFFFF); },
    };
    for (const auto& patch : patches)
        EXPECT_EQ("[ReadXPK::Read] Corrupt entry demo.xml.", ReadPatched(patch));

    // A size beyond what a file in memory can hold.
    std::string path;
    const auto huge = [](std::string& b, size_t r) { SetU32(b, r, 0x80000000); };
    std::mt19937 random(1);
    // Deflate expands by about 1032 to 1 at most, so a claim of 2 GiB is believable only with some
    // 2.08 million stored bytes behind it. Random bytes hardly compress, and 2200000 of them pass
    // that mark; the small entry claiming 0xFFFFFFFF above is expected to be corrupt instead.
    std::string filler(2200000, '\0');
    for (char& byte : filler)
        byte = static_cast<char>(random());
    EXPECT_EQ("[ReadXPK::Read] Entry demo.xml is too large.", ReadPatched(huge, &path, filler));

    // A healthy entry next to a corrupt one is still served.
    std::string archive = BuildXpk({{"bad", "bad bytes"}, {"good", "good bytes"}});
    // Skips the count and "bad$" to reach the first record's unpacked size. It now says 1 while
    // the stream holds 9 bytes. The stored size is unchanged, so the second stream is still found.
    SetU32(archive, DirectoryOf(archive) + 4 + 4, 1);
    Archive a("demo.xpk", archive);
    ASSERT_EQ("returned", a.Init());
    EXPECT_EQ("[ReadXPK::Read] Corrupt entry bad.", a.Fetch("bad"));
    EXPECT_EQ("good bytes", a.Get("good"));
}

TEST(ReadXPK, DamagedArchivesEndInATaggedError)
{
    const std::string archive = BuildXpk({{"demo.xml", "<demo title=\"x\"/>"}, {"images/a.png", BinaryBytes()}});
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    std::mt19937 random(2);
    for (int round = 0; round < 400; ++round) {
        std::string bytes = archive;
        const int flips = 1 + random() % 4;
        for (int i = 0; i < flips; ++i) {
            const size_t at = random() % bytes.size();
            // Three times in four the byte is replaced by a random one, otherwise a single bit of
            // it is flipped.
            bytes[at] = static_cast<char>(random() % 4 ? random() : bytes[at] ^ (1 << random() % 8));
        }
        if (random() % 8 == 0)
            bytes.resize(random() % bytes.size());
        Archive a("demo.xpk", bytes);
        const std::string init = a.Init();
        if (init != "returned") {
            EXPECT_EQ(0u, init.rfind("[ReadXPK::Init] ", 0)) << init;
            continue;
        }
        for (const char* name : {"demo.xml", "images/a.png"}) {
            const std::string read = a.Fetch(name);
            // Being served is allowed here, since the damage may have hit the other entry or bytes
            // that are never read. The content is not compared; what counts is that each failure
            // carries the tag of the function that raised it.
            EXPECT_TRUE(read == "returned" || read.rfind("[ReadXPK::Read] ", 0) == 0) << read;
        }
    }
}

TEST(ReadXPK, EveryNameIsServedFromItsFirstRecord)
{
    // Names over few bytes, so that they repeat, begin and end one another; each entry's bytes
    // tell which record served it.
    std::mt19937 random(3);
    // Four letters and lengths from 0 to 5 allow 1 + 4 + 16 + 64 + 256 + 1024 = 1365 names, so
    // 3000 entries are certain to contain duplicates.
    const std::string alphabet = "ab/.";
    const auto name = [&] {
        std::string out(random() % 6, ' ');
        for (char& c : out)
            c = alphabet[random() % alphabet.size()];
        return out;
    };
    std::vector<XpkEntry> entries;
    std::map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < 3000; ++i) {
        entries.push_back({name(), "record " + std::to_string(i) + std::string(random() % 300, 'x')});
        // emplace leaves an existing key alone, so the map keeps the index of the first record of
        // each name.
        first.emplace(entries.back().name, i);
    }
    std::vector<std::string> asked;
    for (const XpkEntry& entry : entries)
        asked.push_back(entry.name);
    // Half of these get an extra "a". Those that reach six characters are longer than any name in
    // the archive and so surely absent, though they may begin with one that is there.
    for (int i = 0; i < 2000; ++i)
        asked.push_back(name() + (i % 2 ? "a" : ""));
    // Mixes present, repeated and absent names, so requests do not follow the order of the
    // directory.
    std::shuffle(asked.begin(), asked.end(), random);

    const std::string archive = BuildXpk(entries);
    for (const auto& [file, bytes] : {std::pair<const char*, std::string>{"demo.xpk", archive},
                                      {"host.bin", VqTools::EmbedXpk("host", archive)}}) {
        SCOPED_TRACE(file);
        Archive a(file, bytes);
        ASSERT_EQ("returned", a.Init());
        for (const std::string& wanted : asked) {
            const auto found = first.find(wanted);
            // ASSERT rather than EXPECT: with 5000 requests for each file, the first wrong answer
            // ends the test.
            if (found == first.end())
                ASSERT_EQ("[ReadXPK::Read] Could not find " + wanted + ".", a.Fetch(wanted.c_str()));
            else
                ASSERT_EQ(entries[found->second].data, a.Get(wanted.c_str())) << wanted;
        }
    }
}

} // namespace
