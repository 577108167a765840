// splitshow: writes the seed scripts of the script and XML fuzz targets from a show's script.
//   splitshow SCRIPT OUTDIR
// OUTDIR/scene-N.xml holds the header, the root's start
// and end lines and the N-th scene alone; OUTDIR/scene-N-M.xml the N-th scene with only its
// M-th effect element (and every bind before it), each without comment lines.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Has(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

void Write(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << '\n';
    if (!out.flush()) {
        std::cerr << "splitshow: cannot write " << path << '\n';
        exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: splitshow SCRIPT OUTDIR\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() < 3) {
        std::cerr << "splitshow: cannot read " << argv[1] << '\n';
        return 1;
    }
    const std::string out = argv[2];

    // Significant lines only: no comment lines, no blank ones.
    std::vector<std::string> kept;
    bool comment = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool opens = Has(line, "<!--"), closes = Has(line, "-->");
        if (opens && !closes)
            comment = true;
        else if (closes && !opens)
            comment = false;
        if (opens || closes || comment || line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        kept.push_back(line);
    }
    // kept: the root's start line, the scenes, the root's end line.
    const std::string header = lines[0], rootStart = kept.front(), rootEnd = kept.back();
    int scene = 0;
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
        if (!Has(kept[i], "<scene "))
            continue;
        std::size_t end = i + 1;
        while (end + 1 < kept.size() && !Has(kept[end], "</scene"))
            ++end;
        ++scene;
        std::vector<std::string> body(kept.begin() + i, kept.begin() + end + 1);
        std::vector<std::string> whole{header, rootStart};
        whole.insert(whole.end(), body.begin(), body.end());
        whole.push_back(rootEnd);
        Write(out + "/scene-" + std::to_string(scene) + ".xml", whole);

        // One effect element at a time, with the binds that stand before it.
        std::vector<std::string> binds;
        int effect = 0;
        for (std::size_t j = 1; j + 1 < body.size(); ++j) {
            if (Has(body[j], "<bind ")) {
                binds.push_back(body[j]);
                continue;
            }
            std::size_t close = j + 1;
            while (close + 1 < body.size() && !Has(body[close], "</"))
                ++close;
            std::vector<std::string> one{header, rootStart, body.front()};
            one.insert(one.end(), binds.begin(), binds.end());
            one.insert(one.end(), body.begin() + j, body.begin() + close + 1);
            one.push_back(body.back());
            one.push_back(rootEnd);
            std::ostringstream name;
            name << out << "/scene-" << scene << "-" << ++effect << ".xml";
            Write(name.str(), one);
            j = close;
        }
        i = end;
    }
    return 0;
}
