#include "vq/script/XMLElement.h"

namespace Vq {

XMLElement::XMLElement(int row) : m_Row(row)
{
}

XMLElement::~XMLElement()
{
    // Children first to last, each before its own children. The subtree is unlinked into a
    // work list rather than deleted recursively, so that no nesting depth can exhaust the stack.
    std::vector<XMLElement*> pending(m_Children.rbegin(), m_Children.rend());
    m_Children.clear();
    while (!pending.empty()) {
        XMLElement* element = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), element->m_Children.rbegin(), element->m_Children.rend());
        element->m_Children.clear();
        delete element;
    }
}

const char* XMLElement::GetAttribute(const char* name) const
{
    const auto attribute = m_Attributes.find(name);
    if (attribute == m_Attributes.end() || attribute->second.empty())
        return nullptr;
    return attribute->second.c_str();
}

} // namespace Vq
