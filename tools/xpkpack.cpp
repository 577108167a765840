// xpkpack: writes an .xpk archive from a list of files, or appends one to a copy of a host file.

#include "tools/lib/XpkWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: xpkpack [-C DIR] [--host HOSTFILE] OUT NAME...\n"
    "Writes the archive OUT holding the files NAME..., in the order given. Each file is read\n"
    "from DIR/NAME (from NAME without -C) and stored under NAME exactly as written, so\n"
    "\"images/a.png\" stays \"images/a.png\".\n"
    "  -C DIR           read the files relative to DIR\n"
    "  --host HOSTFILE  write a copy of HOSTFILE followed by \"xPk\" and the archive; such an\n"
    "                   OUT must not end in \".xpk\", which marks an archive of its own\n"
    "  -h, --help       show this text\n"
    "A plain archive's OUT must end in \".xpk\". Names must be unique, not empty and free of '$'.\n";

// An empty dir or host means the option was not given; an empty host selects a plain archive.
struct Options {
    std::string dir;
    std::string host;
    std::string out;
    std::vector<std::string> names;
    bool help = false;
};

// A type of its own lets main answer wrong arguments with the usage text and exit code 2, and
// other failures with 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The comparison is case-sensitive, so "A.XPK" does not count.
bool EndsWithXpk(const std::string& path)
{
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".xpk") == 0;
}

std::string ReadWhole(const std::string& path)
{
    // With an error code the file tests return false on failure instead of throwing, so the
    // messages here are used.
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        throw std::runtime_error("cannot read " + path + ": no such file");
    if (!std::filesystem::is_regular_file(path, error))
        throw std::runtime_error("cannot read " + path + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read from the buffer and leave the stream's flags alone, so this catches a
    // file that could not be opened.
    if (!in.good() && !in.eof())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

void WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so it has to come before the test.
    out.close();
    if (!out) {
        std::error_code ignored;
        // Removes a partly written file. Its own error is ignored so that the write error is the
        // one reported.
        std::filesystem::remove(path, ignored);
        throw std::runtime_error("cannot write " + path);
    }
}

// Options are read only up to OUT; everything after it is a name, even with a leading dash. A "--"
// allows the same for OUT itself.
Options Parse(int argc, char** argv)
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "-C" || arg == "--host") {
            if (i + 1 == argc)
                throw UsageError(arg + " needs a value");
            (arg == "-C" ? options.dir : options.host) = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            // Returning at once skips the checks below, so help works without an OUT.
            options.help = true;
            return options;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            break;
        }
    }
    if (i == argc)
        throw UsageError("no output file given");
    options.out = argv[i++];
    // The list may be empty, which gives an archive with a record count of 0.
    options.names.assign(argv + i, argv + argc);

    if (options.host.empty() && !EndsWithXpk(options.out))
        throw UsageError("the archive " + options.out + " must end in \".xpk\" (or use --host)");
    if (!options.host.empty() && EndsWithXpk(options.out))
        throw UsageError("an archive inside a host file must not end in \".xpk\": " + options.out);
    // BuildXpk accepts repeated names, so uniqueness is enforced only here.
    std::set<std::string> seen;
    for (const std::string& name : options.names) {
        if (name.empty())
            throw UsageError("an archive name cannot be empty");
        if (name.find('$') != std::string::npos)
            throw UsageError("an archive name cannot hold '$': " + name);
        if (!seen.insert(name).second)
            throw UsageError("the name " + name + " is given twice");
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = Parse(argc, argv);
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        // All input is read and the archive built in memory before OUT is opened, so a missing
        // file leaves an existing OUT untouched.
        std::vector<VqTools::XpkEntry> entries;
        for (const std::string& name : options.names)
            entries.push_back({name, ReadWhole(options.dir.empty() ? name : options.dir + "/" + name)});
        std::string bytes = VqTools::BuildXpk(entries);
        // The host is read whole and only copied; the bytes go to OUT.
        if (!options.host.empty())
            bytes = VqTools::EmbedXpk(ReadWhole(options.host), bytes);
        WriteWhole(options.out, bytes);
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "xpkpack: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "xpkpack: " << error.what() << "\n";
        return 1;
    }
}
