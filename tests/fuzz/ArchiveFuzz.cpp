// Archive: the bytes written to a file and opened as the show's archive twice, as an archive
// file of its own (a path ending in ".xpk") and as a host file searched for its marker; each
// time every name of the directory is read and its bytes gone through.
#include "FuzzTarget.h"

#include "vq/Exception.h"
#include "vq/io/loaders/ReadXPK.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The reader with its directory names in view.
class ListedArchive : public Vq::ReadXPK {
public:
    using ReadXPK::ReadXPK;
    const std::vector<std::string>& Names() const { return m_Names; }
};

// A folder of this process's own for the archive files, removed when the process ends.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/vq-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        static const std::string removed = pattern;
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return pattern;
    }();
    return folder;
}

void Write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0)
        abort();
}

void Open(const std::string& path)
{
    try {
        ListedArchive archive(path.c_str());
        archive.Init();
        volatile char last = 0;
        for (const std::string& name : archive.Names()) {
            try {
                Vq::MemFile* file = archive.GetFile(name.c_str());
                if (file->GetLength() > 0)
                    last = file->GetData()[file->GetLength() - 1];
                std::vector<char> bytes(static_cast<std::size_t>(file->GetLength()));
                file->Seek(0, 0);
                file->Read(bytes.data(), file->GetLength());
            } catch (const Vq::Exception&) {
            }
        }
        (void)last;
    } catch (const Vq::Exception&) {
    }
}

} // namespace

VQ_FUZZ_TARGET
{
    for (const char* name : {"/demo.xpk", "/host.bin"}) {
        const std::string path = Folder() + name;
        Write(path, data, size);
        Open(path);
        std::remove(path.c_str());
    }
    return 0;
}
