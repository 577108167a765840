// The archive packer, run as a command; what it writes is read back with the archive reader.

#include "support/TempDir.h"

#include "vq/Exception.h"
#include "vq/io/MemFile.h"
#include "vq/io/loaders/ReadXPK.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Pack changes directory before it starts this program, so VQ_TOOL_DIR has to be an absolute path,
// given as a string literal.
const std::string kPacker = VQ_TOOL_DIR "/xpkpack";

struct Result {
    int status;
    std::string out, err;
};

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the packer in dir with the given shell-quoted arguments.
Result Pack(const VqTest::TempDir& dir, const std::string& args)
{
    // The arguments go in unquoted so that the shell splits them; a name that is empty or holds a
    // $ must bring its own quotes. The / binds tighter than +, so each capture path is complete
    // before it is joined in.
    const std::string command = "cd '" + dir.Path() + "' && '" + kPacker + "' " + args +
                                " >'" + dir / ".out" + "' 2>'" + dir / ".err" + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; -1 stands for a shell that did not exit
    // normally. Both captures are read here, before they are removed.
    Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / ".out"), ReadText(dir / ".err")};
    std::filesystem::remove(dir / ".out");
    std::filesystem::remove(dir / ".err");
    return result;
}

std::string Entry(Vq::ReadXPK& reader, const char* name)
{
    Vq::MemFile* file = reader.GetFile(name);
    // The length is passed along because an entry may contain zero bytes, as Show::png does.
    return std::string(file->GetData(), file->GetLength());
}

// The sources of a small show in dir/show.
struct Show {
    Show()
    {
        // Every byte value once, from 255 down to 0, so an entry that is changed or cut at a
        // special byte shows up in the comparison.
        for (int i = 0; i < 256; ++i)
            png += static_cast<char>(255 - i);
        dir.Write("show/demo.xml", xml);
        dir.Write("show/images/a.png", png);
        dir.Write("show/empty", "");
    }

    VqTest::TempDir dir;
    std::string xml = "<demo title=\"Fennix\" music=\"*none\">\n</demo>\n";
    std::string png;
};

TEST(XpkPack, WritesAnArchiveUnderTheNamesGiven)
{
    Show show;
    // -C says where the sources are found and is not part of the stored names, so the two lookups
    // with other paths below must throw.
    const Result packed = Pack(show.dir, "-C show out.xpk demo.xml images/a.png empty");
    ASSERT_EQ(0, packed.status) << packed.err;
    EXPECT_EQ("", packed.err);

    Vq::ReadXPK reader((show.dir / "out.xpk").c_str());
    reader.Init();
    EXPECT_EQ(show.xml, Entry(reader, "demo.xml"));
    EXPECT_EQ(show.png, Entry(reader, "images/a.png"));
    EXPECT_EQ("", Entry(reader, "empty"));
    EXPECT_THROW(reader.GetFile("show/demo.xml"), Vq::Exception);
    EXPECT_THROW(reader.GetFile("a.png"), Vq::Exception);

    // Without -C the names are paths from the working directory, stored as written.
    ASSERT_EQ(0, Pack(show.dir, "plain.xpk show/demo.xml").status);
    Vq::ReadXPK plain((show.dir / "plain.xpk").c_str());
    plain.Init();
    EXPECT_EQ(show.xml, Entry(plain, "show/demo.xml"));

    // An archive of no files at all.
    ASSERT_EQ(0, Pack(show.dir, "none.xpk").status);
    Vq::ReadXPK none((show.dir / "none.xpk").c_str());
    none.Init();
    EXPECT_THROW(none.GetFile("demo.xml"), Vq::Exception);
}

TEST(XpkPack, AppendsTheArchiveToACopyOfAHostFile)
{
    Show show;
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape. The host ends in "xP", so with the marker behind it the file holds "xPxPk": a search
    // has to recover from the false start to find the marker at offset 5015.
    const std::string host = std::string("\x7f" "ELF") + std::string(5000, '\0') + "host end xP";
    show.dir.Write("host", host);
    const Result packed = Pack(show.dir, "-C show --host host fennix demo.xml images/a.png");
    ASSERT_EQ(0, packed.status) << packed.err;

    const std::string bytes = ReadText(show.dir / "fennix");
    EXPECT_EQ(host + "xPk", bytes.substr(0, host.size() + 3));
    // The host file itself must be left as it was.
    EXPECT_EQ(host, ReadText(show.dir / "host"));
    Vq::ReadXPK reader((show.dir / "fennix").c_str());
    reader.Init();
    EXPECT_EQ(show.xml, Entry(reader, "demo.xml"));
    EXPECT_EQ(show.png, Entry(reader, "images/a.png"));
}

TEST(XpkPack, RefusesWhatCannotBeReadBack)
{
    Show show;
    show.dir.Write("marked", "a host that holds xPk already");
    // The file exists, so the packer can refuse it just for its name.
    show.dir.Write("show/odd$name", "x");
    // Status 2 is expected for a wrong command line and 1 for files that cannot be used. Output
    // and host paths are relative to the working directory even with -C, which is why out is
    // looked up directly in the temporary folder.
    struct Case {
        std::string args;
        int status;
        std::string error;
        std::string out; // a file that must not be left behind
    } cases[] = {
        {"", 2, "xpkpack: no output file given\n", ""},
        {"-C", 2, "xpkpack: -C needs a value\n", ""},
        {"--host", 2, "xpkpack: --host needs a value\n", ""},
        {"-x out.xpk a", 2, "xpkpack: unknown option -x\n", "out.xpk"},
        {"out.bin show/demo.xml", 2, "xpkpack: the archive out.bin must end in \".xpk\" (or use --host)\n", "out.bin"},
        {"--host marked out.xpk show/demo.xml", 2,
         "xpkpack: an archive inside a host file must not end in \".xpk\": out.xpk\n", "out.xpk"},
        {"-C show out.xpk demo.xml empty demo.xml", 2, "xpkpack: the name demo.xml is given twice\n", "out.xpk"},
        {"-C show out.xpk 'odd$name'", 2, "xpkpack: an archive name cannot hold '$': odd$name\n", "out.xpk"},
        {"-C show out.xpk ''", 2, "xpkpack: an archive name cannot be empty\n", "out.xpk"},
        {"-C show out.xpk demo.xml missing.png", 1, "xpkpack: cannot read show/missing.png: no such file\n", "out.xpk"},
        {"-C show out.xpk images", 1, "xpkpack: cannot read show/images: not a regular file\n", "out.xpk"},
        {"-C show --host missing out.bin demo.xml", 1, "xpkpack: cannot read missing: no such file\n", "out.bin"},
        {"-C show --host marked out.bin demo.xml", 1,
         "xpkpack: the host file already holds the archive marker \"xPk\"\n", "out.bin"},
        {"-C show no/such/dir/out.xpk demo.xml", 1, "xpkpack: cannot write no/such/dir/out.xpk\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = Pack(show.dir, c.args);
        EXPECT_EQ(c.status, r.status);
        // Compares the first line alone, since usage text may follow. Without a line feed, npos +
        // 1 wraps to 0 and the result is empty, which matches no case.
        EXPECT_EQ(c.error, r.err.substr(0, r.err.find('\n') + 1));
        EXPECT_EQ("", r.out);
        if (c.status == 2) {
            EXPECT_NE(std::string::npos, r.err.find("usage: xpkpack")) << r.err;
        }
        if (!c.out.empty()) {
            EXPECT_FALSE(std::filesystem::exists(show.dir / c.out));
        }
    }

    // Help goes to standard output with status 0, and needs no output file even after another
    // option.
    for (const char* help : {"-h", "--help", "-C show --help"}) {
        const Result r = Pack(show.dir, help);
        EXPECT_EQ(0, r.status) << help;
        EXPECT_EQ(0u, r.out.find("usage: xpkpack [-C DIR] [--host HOSTFILE] OUT NAME...\n")) << help;
        EXPECT_EQ("", r.err);
    }
}

} // namespace
