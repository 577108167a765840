// The author's guide, docs/authoring.md, held to the program: its table of messages against
// the lines that the sources of vq/ and platform/ can print, and each of its example scripts
// packed with the project's tools and played by the real program on a display of its own.

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kGuide = std::string(VQ_SOURCE_DIR) + "/docs/authoring.md";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// ---- The messages the sources can print ----------------------------------------------------
//
// A message is written as its line with "{}" for every piece that the program fills in at run
// time: "[ReadXPK::Read] Could not find {}.". The scanner reads these forms:
//   throw Exception(fn, EXPR)         fn is the nearest `static const char* fn = "[...]"` before
//   throw Exception("[Tag]", EXPR)
//   std::cout << "[Tag] ..." << ... << std::endl
// where EXPR joins pieces with "+": string literals (also inside std::string(...)), the names
// of std::string variables and of one-line helper functions of the same file (whose text is
// read in their place), std::to_string of an integer constant of the file, and anything else,
// which is a filled-in piece. An EXPR that is the std::string parameter of a lambda stands for
// the arguments of that lambda's calls. An Exception made from another one's tag is passed on,
// not raised, and is not a message of its own.

// Index just past the string or character literal that starts at i; its decoded characters are
// appended to `decoded` when it is given.
size_t SkipLiteral(const std::string& s, size_t i, std::string* decoded = nullptr)
{
    const char quote = s[i++];
    while (i < s.size() && s[i] != quote) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            c = s[++i];
            if (c == 'n')
                c = '\n';
        }
        if (decoded)
            *decoded += c;
        ++i;
    }
    return i + 1;
}

// Index of the bracket that closes the one at `open`.
size_t Closing(const std::string& s, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < s.size();) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            i = SkipLiteral(s, i);
            continue;
        }
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && --depth == 0)
            return i;
        ++i;
    }
    return std::string::npos;
}

// Index of the first `end` at bracket depth 0 from `from` on, outside literals.
size_t FindTop(const std::string& s, size_t from, const std::string& end)
{
    int depth = 0;
    for (size_t i = from; i < s.size();) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            i = SkipLiteral(s, i);
            continue;
        }
        if (depth == 0 && s.compare(i, end.size(), end) == 0)
            return i;
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if (c == ')' || c == ']' || c == '}')
            --depth;
        ++i;
    }
    return std::string::npos;
}

std::vector<std::string> SplitTop(const std::string& s, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = FindTop(s, from, separator)) != std::string::npos; from = at + separator.size())
        parts.push_back(Trim(s.substr(from, at - from)));
    parts.push_back(Trim(s.substr(from)));
    return parts;
}

// The decoded text of literals that follow one another ("a" "b"), or false when s is no such.
bool Literals(const std::string& s, std::string& text)
{
    size_t i = 0;
    text.clear();
    if (s.empty() || s[0] != '"')
        return false;
    while (i < s.size() && s[i] == '"') {
        i = SkipLiteral(s, i, &text);
        while (i < s.size() && isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    return i == s.size();
}

class SourceFile {
public:
    explicit SourceFile(std::string text) : m_Text(std::move(text)) {}

    // Every message line of the file.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (size_t at = 0; (at = Find(R"(\bException\()", at)) != std::string::npos; ++at)
            ExceptionAt(at, lines);
        for (size_t at = 0; (at = Find(R"(std::cout\s*<<)", at)) != std::string::npos; ++at) {
            const size_t start = m_Text.find("<<", at) + 2;
            const size_t end = m_Text.find("std::endl", start);
            std::string line, first;
            std::vector<std::string> parts = SplitTop(m_Text.substr(start, end - start), "<<");
            parts.pop_back();  // the empty piece before std::endl
            if (parts.empty() || !Literals(parts[0], first) || first.empty() || first[0] != '[')
                continue;
            for (const std::string& part : parts)
                line += Template(part);
            lines.push_back(line);
        }
        return lines;
    }

private:
    size_t Find(const std::string& pattern, size_t from) const
    {
        std::smatch match;
        const std::regex re(pattern);
        if (from > m_Text.size() ||
            !std::regex_search(m_Text.begin() + static_cast<long>(from), m_Text.end(), match, re))
            return std::string::npos;
        return from + static_cast<size_t>(match.position(0));
    }

    // The tag that `fn` names at `at`: the nearest declaration before it.
    std::string TagBefore(size_t at) const
    {
        static const std::regex declaration(R"re(static\s+const\s+char\*\s+fn\s*=\s*"([^"]*)")re");
        std::string tag;
        const std::string before = m_Text.substr(0, at);
        for (std::sregex_iterator it(before.begin(), before.end(), declaration), end; it != end; ++it)
            tag = (*it)[1];
        return tag;
    }

    void ExceptionAt(size_t at, std::vector<std::string>& lines) const
    {
        const size_t open = m_Text.find('(', at);
        const size_t close = Closing(m_Text, open);
        const std::vector<std::string> args = SplitTop(m_Text.substr(open + 1, close - open - 1), ",");
        if (args.size() != 2)
            return;
        std::string tag;
        if (args[0] == "fn")
            tag = TagBefore(at);
        else if (!Literals(args[0], tag))
            return;  // another error's tag: passed on, not raised here

        // The parameter of a lambda that throws it: the messages are its callers' arguments.
        if (!std::regex_match(args[1], std::regex(R"(\w+)"))) {
            lines.push_back(tag + " " + Template(args[1]));
            return;
        }
        const std::regex lambda(R"(const\s+auto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(\s*const\s+std::string&\s+)" +
                                args[1] + R"(\s*\))");
        std::smatch match;
        if (std::regex_search(m_Text, match, lambda)) {
            const std::string call = R"(\b)" + match[1].str() + R"(\()";
            for (size_t c = 0; (c = Find(call, c)) != std::string::npos; ++c) {
                const size_t callOpen = m_Text.find('(', c);
                const std::string arg = m_Text.substr(callOpen + 1, Closing(m_Text, callOpen) - callOpen - 1);
                lines.push_back(tag + " " + Template(arg));
            }
            return;
        }
        lines.push_back(tag + " " + Template(args[1]));
    }

    // The text after `head` (a pattern) up to the next ";" at depth 0, or false.
    bool Definition(const std::string& head, std::string& body) const
    {
        std::smatch match;
        if (!std::regex_search(m_Text, match, std::regex(head)))
            return false;
        const size_t from = static_cast<size_t>(match.position(0) + match.length(0));
        body = m_Text.substr(from, FindTop(m_Text, from, ";") - from);
        return true;
    }

    std::string Template(const std::string& expression) const
    {
        std::string line;
        for (const std::string& part : SplitTop(expression, "+")) {
            std::string text, body;
            std::smatch match;
            if (Literals(part, text)) {
                line += text;
            } else if (std::regex_match(part, match, std::regex(R"(std::string\((.*)\))"))) {
                line += Template(match[1]);
            } else if (std::regex_match(part, match, std::regex(R"(std::to_string\((\w+)\))")) &&
                       Definition(R"(\b)" + match[1].str() + R"(\s*=\s*)", body)) {
                std::smatch number;
                if (std::regex_match(body, number, std::regex(R"((\d+)\s*<<\s*(\d+))")))
                    line += std::to_string(std::stoll(number[1]) << std::stoll(number[2]));
                else if (std::regex_match(body, number, std::regex(R"(\d+)")))
                    line += body;
                else
                    line += "{}";
            } else if (std::regex_match(part, std::regex(R"(\w+)")) &&
                       Definition(R"(std::string\s+)" + part + R"(\s*=)", body)) {
                line += Template(body);
            } else if (std::regex_match(part, match, std::regex(R"((\w+)\(.*\))")) &&
                       Definition(R"(std::string\s+)" + match[1].str() + R"(\([^)]*\)\s*\{\s*return\s)", body)) {
                line += Template(body);
            } else {
                line += "{}";
            }
        }
        return line;
    }

    std::string m_Text;
};

std::set<std::string> SourceMessages()
{
    std::set<std::string> lines;
    for (const char* folder : {"vq", "platform"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(VQ_SOURCE_DIR) + "/" + folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            for (const std::string& line : SourceFile(ReadFile(entry.path().string())).Messages())
                lines.insert(line);
        }
    return lines;
}

// ---- The guide ------------------------------------------------------------------------------

// The section that begins with the heading line `heading` and ends before the next heading of
// the same level.
std::string Section(const std::string& text, const std::string& heading)
{
    const size_t start = text.find("\n" + heading + "\n");
    if (start == std::string::npos)
        return "";
    const std::string level = heading.substr(0, heading.find(' ') + 1);
    const size_t end = text.find("\n" + level, start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The first cells of the message tables, with "{}" for every word in braces.
std::vector<std::string> GuideMessages(const std::string& guide)
{
    std::vector<std::string> lines;
    std::istringstream section(Section(guide, "## Messages"));
    for (std::string row; std::getline(section, row);) {
        if (row.rfind("| `[", 0) != 0)
            continue;
        const size_t end = row.find('`', 3);
        lines.push_back(std::regex_replace(row.substr(3, end - 3), std::regex(R"(\{[^}]*\})"), "{}"));
    }
    return lines;
}

// A table line as a pattern that the printed lines it stands for match.
std::regex LinePattern(const std::string& line)
{
    std::string pattern;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "{}") == 0) {
            pattern += ".+";
            ++i;
        } else {
            if (std::string("\\^$.|?*+()[]{}").find(line[i]) != std::string::npos)
                pattern += '\\';
            pattern += line[i];
        }
    }
    return std::regex(pattern);
}

// One script of the guide: a ```xml block, with the HTML comment before it saying what it
// needs and what it does, as `<!-- example: NAME | files: PATH... | prints: LINE -->`. Without
// "prints" the show plays to its end in silence.
struct Example {
    std::string name;
    std::vector<std::string> files;
    std::string prints;
    std::string script;
    std::string fault;  // what is wrong with the block's marking, if anything
};

void PrintTo(const Example& example, std::ostream* out)
{
    *out << example.name;
}

std::vector<Example> GuideExamples()
{
    std::vector<Example> examples;
    std::istringstream guide(ReadFile(kGuide));
    std::string line, marker;
    while (std::getline(guide, line)) {
        if (line != "```xml") {
            if (!Trim(line).empty())
                marker = line;
            continue;
        }
        Example example;
        std::smatch match;
        if (std::regex_match(marker, match, std::regex(R"(<!-- example: (\w+)(.*) -->)"))) {
            example.name = match[1];
            std::string fields = match[2];
            for (size_t at; (at = fields.find(" | ")) != std::string::npos;)
                fields.replace(at, 3, "\n");
            std::istringstream lines(fields);
            for (std::string field; std::getline(lines, field);) {
                field = Trim(field);
                if (field.rfind("files: ", 0) == 0) {
                    std::istringstream names(field.substr(7));
                    for (std::string name; names >> name;)
                        example.files.push_back(name);
                } else if (field.rfind("prints: ", 0) == 0) {
                    example.prints = field.substr(8);
                } else if (!field.empty()) {
                    example.fault = "unknown field \"" + field + "\"";
                }
            }
        } else {
            example.name = "unmarked" + std::to_string(examples.size() + 1);
            example.fault = "no example comment before the block, but \"" + marker + "\"";
        }
        while (std::getline(guide, line) && line != "```")
            example.script += line + "\n";
        examples.push_back(example);
        marker.clear();
    }
    return examples;
}

// Runs a command of the shell; false when it fails.
bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

} // namespace

TEST(AuthoringGuide, ItsMessageTableHoldsEveryLineTheProgramCanPrintAndNoOther)
{
    const std::set<std::string> sources = SourceMessages();
    // A scanner that finds (almost) nothing would let an empty table pass.
    ASSERT_GT(sources.size(), 40u);
    ASSERT_TRUE(sources.count("[ReadXPK::Read] Could not find {}."));
    ASSERT_TRUE(sources.count("[Music::Init] Failed to init sound."));

    const std::vector<std::string> rows = GuideMessages(ReadFile(kGuide));
    std::set<std::string> table;
    for (const std::string& row : rows)
        EXPECT_TRUE(table.insert(row).second) << "twice in the guide: " << row;
    for (const std::string& line : sources)
        EXPECT_TRUE(table.count(line)) << "the guide's table lacks: " << line;
    for (const std::string& row : table)
        EXPECT_TRUE(sources.count(row)) << "no source prints the guide's: " << row;
}

TEST(AuthoringGuide, MarksEveryScriptAsAnExample)
{
    const std::vector<Example> examples = GuideExamples();
    ASSERT_GE(examples.size(), 10u);
    std::set<std::string> names;
    for (const Example& example : examples) {
        EXPECT_EQ("", example.fault) << example.name;
        EXPECT_TRUE(names.insert(example.name).second) << "two examples named " << example.name;
    }
    // Every line that an example prints is one of the table's.
    std::vector<std::regex> patterns;
    for (const std::string& row : GuideMessages(ReadFile(kGuide)))
        patterns.push_back(LinePattern(row));
    for (const Example& example : examples) {
        if (example.prints.empty())
            continue;
        bool found = false;
        for (const std::regex& pattern : patterns)
            found = found || std::regex_match(example.prints, pattern);
        EXPECT_TRUE(found) << example.name << " prints a line the table lacks: " << example.prints;
    }
}

class AuthoringExample : public testing::TestWithParam<Example> {};

// As the guide tells an author: the files made by mkfixture (a song by mkmod), packed with the
// script by xpkpack into demo.xpk, and the player started one folder below it.
TEST_P(AuthoringExample, PlaysAsTheGuideSays)
{
    const Example& example = GetParam();
    ASSERT_EQ("", example.fault);
    VqTest::TempDir stage;
    const std::string files = stage / "files";
    stage.Write("files/demo.xml", example.script);
    std::filesystem::create_directories(stage / "run");

    const std::string tools = VQ_TOOL_DIR;
    std::string made, packed = "demo.xml";
    for (const std::string& file : example.files) {
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".mod") == 0) {
            std::filesystem::create_directories(std::filesystem::path(files + "/" + file).parent_path());
            ASSERT_TRUE(Shell(Quoted(tools + "/mkmod") + " " + Quoted(files + "/" + file) + " 3")) << file;
        } else {
            made += " " + Quoted(file);
        }
        packed += " " + Quoted(file);
    }
    if (!made.empty()) {
        ASSERT_TRUE(Shell(Quoted(tools + "/mkfixture") + " " + Quoted(files) + made));
    }
    ASSERT_TRUE(Shell(Quoted(tools + "/xpkpack") + " -C " + Quoted(files) + " " + Quoted(stage / "demo.xpk") +
                      " " + packed));

    VqTest::VirtualDisplay display;
    const char* sanitizer = getenv("ASAN_OPTIONS");
    const VqTest::ProgramResult result = VqTest::RunProgram(
        stage / "run", {
                           {"DISPLAY", display.Name()},
                           // A silent sound device: the song is loaded all the same.
                           {"SDL_AUDIODRIVER", "dummy"},
                           // SDL_Quit unloads the OpenGL driver before the program ends, so a leak
                           // check at exit would take the driver's allocations for leaks.
                           {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0"},
                       });
    if (example.prints.empty()) {
        EXPECT_EQ("", result.output);
        EXPECT_EQ(0, result.status);
    } else {
        EXPECT_EQ(example.prints + "\n", result.output);
        EXPECT_EQ(1, result.status);
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, AuthoringExample, testing::ValuesIn(GuideExamples()),
                         [](const testing::TestParamInfo<Example>& info) { return info.param.name; });
