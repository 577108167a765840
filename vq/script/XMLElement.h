#pragma once

#include <map>
#include <string>
#include <vector>

namespace Vq {

// One start tag of a script: its name (the value), its attributes, the line it stands on and
// the elements nested in it, which it owns.
class XMLElement {
public:
    explicit XMLElement(int row);
    ~XMLElement();
    XMLElement(const XMLElement&) = delete;
    XMLElement& operator=(const XMLElement&) = delete;

    int GetRow() const { return m_Row; }
    const char* GetValue() const { return m_Value.c_str(); }
    void SetValue(const char* name) { m_Value = name; }

    // A copy of the child list in document order; the children stay owned here.
    std::vector<XMLElement*> GetChildElements() const { return m_Children; }
    // Appends child and takes ownership of it.
    void AddChildElement(XMLElement* child) { m_Children.push_back(child); }

    // The attribute's text, or null when it is absent or empty.
    const char* GetAttribute(const char* name) const;
    // Sets the attribute; the last text set for a name wins.
    void AddAttribute(const char* name, const char* text) { m_Attributes[name] = text; }

private:
    std::map<std::string, std::string> m_Attributes;
    std::vector<XMLElement*> m_Children;
    std::string m_Value;
    int m_Row;
};

} // namespace Vq
