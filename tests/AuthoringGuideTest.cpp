// The author's guide, docs/authoring.md, held to the program: its table of messages against
// the lines that the sources of vq/ and platform/ can print, and each of its example scripts
// packed with the project's tools and played by the real program on a display of its own.

#include "support/Program.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using VqTest::ReadFile;

const std::string kGuide = std::string(VQ_SOURCE_DIR) + "/docs/authoring.md";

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
//   throw Exception(fn, EXPR)         fn is the nearest `const char* fn = "[...]"` before
//   throw Exception("[Tag]", EXPR)
//   std::cout << "[Tag] ..." << ... << std::endl
// where EXPR joins pieces with "+": string literals (also inside std::string(...)), the names
// of std::string variables and of one-line helper functions of the same file (whose text is
// read in their place), std::to_string of an integer constant of the file, and anything else,
// which is a filled-in piece. An EXPR that is the std::string parameter of a lambda stands for
// the arguments of that lambda's calls. An Exception made from another one's tag is passed on,
// not raised, and is not a message of its own.

bool IsWordChar(char c)
{
    return isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifier(const std::string& text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!IsWordChar(c))
            return false;
    return true;
}

// The first `word` at or after `from` that does not continue a longer name.
size_t FindWord(const std::string& s, const std::string& word, size_t from)
{
    for (size_t at = s.find(word, from); at != std::string::npos; at = s.find(word, at + 1))
        if (at == 0 || !IsWordChar(s[at - 1]))
            return at;
    return std::string::npos;
}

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

// Index of the first `end` at bracket depth 0 from `from` on, outside literals; with `end`
// empty, of the bracket that closes the one at `from`.
size_t FindTop(const std::string& s, size_t from, const std::string& end)
{
    int depth = 0;
    for (size_t i = from; i < s.size();) {
        const char c = s[i];
        if (c == '"' || c == '\'') {
            i = SkipLiteral(s, i);
            continue;
        }
        if (depth == 0 && !end.empty() && s.compare(i, end.size(), end) == 0)
            return i;
        if (c == '(' || c == '[' || c == '{')
            ++depth;
        else if ((c == ')' || c == ']' || c == '}') && --depth == 0 && end.empty())
            return i;
        ++i;
    }
    return std::string::npos;
}

size_t Closing(const std::string& s, size_t open)
{
    return FindTop(s, open, "");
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

// What stands between "head(" and the ")" that ends the whole of `part`, or false.
bool Call(const std::string& part, const std::string& head, std::string& inside)
{
    const size_t open = head.size();
    if (part.compare(0, open, head) != 0 || part.size() <= open || part[open] != '(' ||
        Closing(part, open) != part.size() - 1)
        return false;
    inside = part.substr(open + 1, part.size() - open - 2);
    return true;
}

class SourceFile {
public:
    explicit SourceFile(std::string text) : m_Text(std::move(text)) {}

    // Every message line of the file.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> lines;
        for (size_t at = 0; (at = FindWord(m_Text, "Exception(", at)) != std::string::npos; ++at)
            ExceptionAt(at, lines);
        for (size_t at = 0; (at = FindWord(m_Text, "std::cout", at)) != std::string::npos; ++at) {
            const size_t start = m_Text.find_first_not_of(" \t\n", at + 9);
            if (m_Text.compare(start, 2, "<<") != 0)
                continue;
            const size_t end = m_Text.find("std::endl", start);
            std::vector<std::string> parts = SplitTop(m_Text.substr(start + 2, end - start - 2), "<<");
            parts.pop_back();  // the empty piece before std::endl
            std::string line, first;
            if (parts.empty() || !Literals(parts[0], first) || first.empty() || first[0] != '[')
                continue;  // not a tagged line of its own
            for (const std::string& part : parts)
                line += Template(part);
            lines.push_back(line);
        }
        return lines;
    }

private:
    // The tag that `fn` names at `at`: the nearest declaration before it.
    std::string TagBefore(size_t at) const
    {
        const size_t declaration = m_Text.rfind("const char* fn = \"", at);
        std::string tag;
        if (declaration != std::string::npos)
            SkipLiteral(m_Text, m_Text.find('"', declaration), &tag);
        return tag;
    }

    void ExceptionAt(size_t at, std::vector<std::string>& lines) const
    {
        const size_t open = m_Text.find('(', at);
        const std::vector<std::string> args = SplitTop(m_Text.substr(open + 1, Closing(m_Text, open) - open - 1), ",");
        if (args.size() != 2)
            return;
        std::string tag;
        if (args[0] == "fn")
            tag = TagBefore(at);
        else if (!Literals(args[0], tag))
            return;  // another error's tag: passed on, not raised here

        // The parameter of a lambda `const auto NAME = [...](const std::string& PARAMETER)`:
        // the messages are the arguments of NAME's calls.
        const size_t parameter = IsIdentifier(args[1]) ? m_Text.find("](const std::string& " + args[1] + ")")
                                                       : std::string::npos;
        if (parameter == std::string::npos) {
            lines.push_back(tag + " " + Template(args[1]));
            return;
        }
        const size_t name = m_Text.rfind("auto ", parameter) + 5;
        const std::string call = m_Text.substr(name, m_Text.find(' ', name) - name) + "(";
        for (size_t c = 0; (c = FindWord(m_Text, call, c)) != std::string::npos; ++c) {
            const size_t callOpen = c + call.size() - 1;
            lines.push_back(tag + " " + Template(m_Text.substr(callOpen + 1, Closing(m_Text, callOpen) - callOpen - 1)));
        }
    }

    // The text after the first `head` of the file (that begins a name) up to the next ";" at
    // depth 0, or false.
    bool Definition(const std::string& head, std::string& body) const
    {
        const size_t at = FindWord(m_Text, head, 0);
        if (at == std::string::npos)
            return false;
        const size_t from = at + head.size();
        body = Trim(m_Text.substr(from, FindTop(m_Text, from, ";") - from));
        return true;
    }

    // The expression that `std::string NAME(...) { return EXPR; }` returns, or false.
    bool HelperBody(const std::string& name, std::string& body) const
    {
        const size_t at = FindWord(m_Text, "std::string " + name + "(", 0);
        if (at == std::string::npos)
            return false;
        const size_t brace = m_Text.find_first_not_of(" \n", Closing(m_Text, m_Text.find('(', at)) + 1);
        const size_t statement = m_Text.find_first_not_of(" \n", brace + 1);
        if (m_Text[brace] != '{' || m_Text.compare(statement, 7, "return ") != 0)
            return false;
        body = Trim(m_Text.substr(statement + 7, FindTop(m_Text, statement, ";") - statement - 7));
        return true;
    }

    // The decimal text of an integer constant `NAME = DIGITS` or `NAME = DIGITS << DIGITS`.
    std::string Constant(const std::string& name) const
    {
        std::string body;
        if (!Definition(name + " = ", body))
            return "{}";
        const size_t shift = body.find("<<");
        if (shift == std::string::npos)
            return !body.empty() && body.find_first_not_of("0123456789") == std::string::npos ? body : "{}";
        const std::string left = Trim(body.substr(0, shift)), right = Trim(body.substr(shift + 2));
        return std::to_string(std::stoll(left) << std::stoll(right));
    }

    std::string Template(const std::string& expression) const
    {
        std::string line;
        for (const std::string& part : SplitTop(expression, "+")) {
            std::string text, body;
            if (Literals(part, text))
                line += text;
            else if (Call(part, "std::string", body))
                line += Template(body);
            else if (Call(part, "std::to_string", body) && IsIdentifier(body))
                line += Constant(body);
            else if (IsIdentifier(part) && Definition("std::string " + part + " = ", body))
                line += Template(body);
            else if (part.find('(') != std::string::npos && IsIdentifier(part.substr(0, part.find('('))) &&
                     Call(part, part.substr(0, part.find('(')), text) && HelperBody(part.substr(0, part.find('(')), body))
                line += Template(body);
            else
                line += "{}";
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
        std::string line;
        for (size_t i = 3; i < row.size() && row[i] != '`'; ++i) {
            line += row[i];
            if (row[i] == '{')
                i = row.find('}', i) - 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// Whether `line` is one that the table's `row` stands for: each "{}" of the row stands for one
// character or more.
bool Matches(const std::string& line, const std::string& row)
{
    const size_t hole = row.find("{}");
    if (hole == std::string::npos)
        return line == row;
    if (line.compare(0, hole, row, 0, hole) != 0)
        return false;
    for (size_t filled = hole + 1; filled <= line.size(); ++filled)
        if (Matches(line.substr(filled), row.substr(hole + 2)))
            return true;
    return false;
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

void ReadMarker(const std::string& marker, Example& example)
{
    const std::string head = "<!-- example: ", tail = " -->";
    if (marker.rfind(head, 0) != 0 || marker.size() < head.size() + tail.size() ||
        marker.compare(marker.size() - tail.size(), tail.size(), tail) != 0) {
        example.fault = "no example comment before the block, but \"" + marker + "\"";
        return;
    }
    std::string fields = marker.substr(head.size(), marker.size() - head.size() - tail.size());
    for (size_t at; (at = fields.find(" | ")) != std::string::npos;)
        fields.replace(at, 3, "\n");
    std::istringstream lines(fields);
    std::getline(lines, example.name);
    if (!IsIdentifier(example.name))
        example.fault = "the example's name \"" + example.name + "\" is not a word";
    for (std::string field; std::getline(lines, field);) {
        if (field.rfind("files: ", 0) == 0) {
            std::istringstream names(field.substr(7));
            for (std::string name; names >> name;)
                example.files.push_back(name);
        } else if (field.rfind("prints: ", 0) == 0) {
            example.prints = field.substr(8);
        } else {
            example.fault = "unknown field \"" + field + "\"";
        }
    }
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
        ReadMarker(marker, example);
        if (!IsIdentifier(example.name))
            example.name = "unmarked" + std::to_string(examples.size() + 1);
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
    const std::vector<std::string> rows = GuideMessages(ReadFile(kGuide));
    for (const Example& example : examples) {
        if (example.prints.empty())
            continue;
        bool found = false;
        for (const std::string& row : rows)
            found = found || Matches(example.prints, row);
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
    const VqTest::ProgramResult result = VqTest::RunProgram(
        stage / "run", {
                           {"DISPLAY", display.Name()},
                           // A silent sound device: the song is loaded all the same.
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"ASAN_OPTIONS", VqTest::WindowedAsanOptions()},
                       },
        // Far more than any example takes: a show that never ends is cut off.
        60000);
    if (example.prints.empty()) {
        EXPECT_EQ("", result.output);
        EXPECT_EQ(0, result.status);
        // The pause before loading and the fade after it at least: the show reached its scenes.
        EXPECT_GE(result.milliseconds, 1500 + 1000);
    } else {
        EXPECT_EQ(example.prints + "\n", result.output);
        EXPECT_EQ(1, result.status);
    }
}

INSTANTIATE_TEST_SUITE_P(Guide, AuthoringExample, testing::ValuesIn(GuideExamples()),
                         [](const testing::TestParamInfo<Example>& info) { return info.param.name; });
