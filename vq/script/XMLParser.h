#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Vq {

class XMLElement;

// Reads the script's line-oriented XML: a header line holding "<?", whole-line comments, one
// start tag per line ("<name attr=\"text\" ...>", closed by "/>" on the same line or by the
// next line holding "</"). A literal backslash-n in a line stands for a line feed.
class XMLParser {
public:
    XMLParser();
    // Deletes the element tree.
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Reads the document of length bytes and returns its root element, owned by the parser.
    XMLElement* Parse(const char* data, long length);

private:
    // Moves to the next line that is neither blank nor part of a comment.
    void FindNextLine();
    // Reads the element whose start tag stands on the current line, with all of its children.
    XMLElement* ParseElement();
    // Reads the start tag on the current line into a new element; complete is set when the
    // line holds "/>", so that the element takes no children.
    XMLElement* ParseStartTag(bool& complete);

    std::vector<std::string> m_Lines;
    std::size_t m_Line;
    XMLElement* m_pRoot;
};

} // namespace Vq
