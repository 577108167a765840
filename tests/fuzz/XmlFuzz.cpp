// XML: the bytes read as a script's element tree, then every element visited: its name, line,
// the attributes a script uses and its children.
#include "FuzzTarget.h"

#include "vq/Exception.h"
#include "vq/script/XMLElement.h"
#include "vq/script/XMLParser.h"

#include <cstring>
#include <vector>

namespace {

const char* const kAttributes[] = {"title", "music", "id", "runtime", "active", "value", "time",
                                   "file", "type", "curve", "x", "state", ""};

// Where the walk's findings go, so that none of it is left out.
std::size_t g_Sum = 0;

} // namespace

VQ_FUZZ_TARGET
{
    try {
        Vq::XMLParser parser;
        const std::vector<Vq::XMLElement*> roots{parser.Parse(reinterpret_cast<const char*>(data),
                                                              static_cast<long>(size))};
        // Depth first with a list of its own: a tree may be nested deeper than a stack allows.
        std::vector<Vq::XMLElement*> pending = roots;
        std::size_t sum = 0;
        while (!pending.empty()) {
            Vq::XMLElement* element = pending.back();
            pending.pop_back();
            sum += strlen(element->GetValue()) + static_cast<std::size_t>(element->GetRow());
            for (const char* name : kAttributes)
                if (const char* text = element->GetAttribute(name))
                    sum += strlen(text);
            const std::vector<Vq::XMLElement*> children = element->GetChildElements();
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        g_Sum += sum;
    } catch (const Vq::Exception&) {
    }
    return 0;
}
