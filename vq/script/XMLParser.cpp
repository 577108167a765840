#include "vq/script/XMLParser.h"

#include "vq/Exception.h"
#include "vq/script/NumberText.h"
#include "vq/script/XMLElement.h"

#include <memory>

namespace Vq {

namespace {

bool Contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

bool IsBlank(const std::string& line)
{
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r')
            return false;
    return true;
}

// Every backslash followed by "n" becomes one line feed.
std::string ConvertEscapes(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

// name="text" pairs separated by spaces. Anything but a space before a name belongs to the
// name; the text runs from the first quote after the "=" to the next quote from the text's
// second byte on. Malformed text ends the scan silently.
void ScanAttributes(const std::string& text, XMLElement& element)
{
    std::size_t p = text.find_first_not_of(' ');
    while (p != std::string::npos) {
        const std::size_t eq = text.find('=', p + 1);
        if (eq == std::string::npos)
            return;
        const std::size_t q1 = text.find('"', eq);
        if (q1 == std::string::npos)
            return;
        const std::size_t q2 = text.find('"', q1 + 2);
        if (q2 == std::string::npos)
            return;
        element.AddAttribute(text.substr(p, eq - p).c_str(), text.substr(q1 + 1, q2 - q1 - 1).c_str());
        p = text.find_first_not_of(' ', q2 + 1);
    }
}

} // namespace

XMLParser::XMLParser() : m_Line(0), m_pRoot(nullptr)
{
}

XMLParser::~XMLParser()
{
    delete m_pRoot;
}

XMLElement* XMLParser::Parse(const char* data, long length)
{
    static const char* fn = "[XMLParser::Parse]";
    delete m_pRoot;
    m_pRoot = nullptr;
    m_Lines.clear();

    // Only bytes up to the last line feed form lines; a final line without one is dropped.
    std::size_t start = 0;
    for (long i = 0; i < length; ++i) {
        if (data[i] == '\n') {
            m_Lines.push_back(ConvertEscapes(std::string(data + start, i + 1 - start)));
            start = i + 1;
        }
    }

    m_Line = 0;
    if (m_Lines.empty() || !Contains(m_Lines[0], "<?"))
        throw Exception(fn, "No XML header.");
    FindNextLine();
    m_pRoot = ParseElement();
    return m_pRoot;
}

void XMLParser::FindNextLine()
{
    static const char* fn = "[XMLParser::FindNextLine]";
    bool inComment = false;
    int commentLine = 0;
    for (;;) {
        if (++m_Line >= m_Lines.size()) {
            if (inComment)
                throw Exception(fn, "Unterminated comment started at line " + itoa(commentLine) + ".");
            throw Exception(fn, "Reached end of file! (</value> is probably missing somewhere...)");
        }
        const std::string& line = m_Lines[m_Line];
        if (IsBlank(line))
            continue;
        const bool opens = Contains(line, "<!--");
        const bool closes = Contains(line, "-->");
        if (opens && closes)
            continue;
        if (opens) {
            inComment = true;
            commentLine = static_cast<int>(m_Line + 1);
            continue;
        }
        if (closes) {
            inComment = false;
            continue;
        }
        if (!inComment)
            return;
    }
}

XMLElement* XMLParser::ParseStartTag(bool& complete)
{
    static const char* fn = "[XMLParser::ParseElement]";
    const std::string& line = m_Lines[m_Line];
    const int row = static_cast<int>(m_Line + 1);
    std::unique_ptr<XMLElement> element(new XMLElement(row));

    const std::size_t lt = line.find('<');
    if (lt == std::string::npos)
        throw Exception(fn, "\"<\" expected at line " + itoa(row) + ".");
    const std::size_t sp = line.find(' ', lt);
    if (sp == std::string::npos)
        throw Exception(fn, "space expected after element value at line " + itoa(row) + ".");
    element->SetValue(line.substr(lt + 1, sp - lt - 1).c_str());
    const std::size_t gt = line.find('>', sp);
    if (gt == std::string::npos)
        throw Exception(fn, "\">\" expected at line " + itoa(row) + ".");
    ScanAttributes(line.substr(sp + 1, gt - sp - 1), *element);

    complete = Contains(line, "/>");
    return element.release();
}

XMLElement* XMLParser::ParseElement()
{
    // Nesting is followed with a stack of open elements rather than by recursion, so that
    // no depth of nesting can exhaust the call stack. The element under construction owns
    // whatever has been read of it, so a fault releases the partial tree.
    bool complete = false;
    std::unique_ptr<XMLElement> element(ParseStartTag(complete));
    if (complete)
        return element.release();

    std::vector<XMLElement*> open{element.get()};
    while (!open.empty()) {
        FindNextLine();
        if (Contains(m_Lines[m_Line], "</")) {
            open.pop_back();
            continue;
        }
        XMLElement* child = ParseStartTag(complete);
        open.back()->AddChildElement(child);
        if (!complete)
            open.push_back(child);
    }
    return element.release();
}

} // namespace Vq
