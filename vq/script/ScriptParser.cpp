/*
 * Turns the script's element tree into scenes and their handlers. Parse walks the root's scene
 * elements in document order; within a scene, a bind stores a value that later elements can use,
 * and other names are looked up among the registered factories, so the factories must be added and
 * m_pScript set beforehand. GetAttr fetches attributes that must be present, while ParseAttributes
 * fills the maps a handler declares. ProcessMaths resolves bind values and node attributes, with
 * ReadFloat and Calc doing the arithmetic in single precision.
 */
#include "vq/script/ScriptParser.h"

#include "vq/Exception.h"
#include "vq/Handler.h"
#include "vq/Scene.h"
#include "vq/io/DataReader.h"
#include "vq/io/MemFile.h"
#include "vq/script/Map.h"
#include "vq/script/NumberText.h"
#include "vq/script/XMLElement.h"
#include "vq/script/XMLParser.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Vq {

namespace {

// A number of the script in single precision. Magnitudes beyond the float range round as the
// hardware rounds them (to the largest float, or to infinity), without an out-of-range cast.
float ReadFloat(const char* text)
{
    // atof reads the leading number and ignores what follows it; text without a number gives 0.
    const double value = atof(text);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        // Halfway between FLT_MAX and the next power of two: from there on the value rounds up.
        static const double kOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
        // 3.4028235e38 lies just above FLT_MAX but below the halfway point, so it becomes FLT_MAX;
        // 1e39 becomes infinity.
        const float limit = std::fabs(value) < kOverflow ? FLT_MAX : HUGE_VALF;
        return value < 0 ? -limit : limit;
    }
    // Infinities and not-a-numbers also arrive here and keep their kind through the cast.
    return static_cast<float>(value);
}

bool IsOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}

std::string AtLine(const XMLElement* element)
{
    return " at line " + itoa(element->GetRow()) + ".";
}

} // namespace

ScriptParser::ScriptParser() : m_pReader(nullptr), m_pScript(nullptr)
{
}

ScriptParser::~ScriptParser()
{
    for (auto& factory : m_Factories)
        delete factory.second;
    // The handlers are reached through their scene, so they go before it.
    for (Scene* scene : m_Scenes) {
        if (!scene)
            continue;
        for (Handler* handler : scene->GetHandlers())
            delete handler;
        delete scene;
    }
    delete m_pReader;
}

void ScriptParser::AddHandlerFactory(const char* name, Factory<Handler>* factory)
{
    static const char* fn = "[ScriptParser::AddHandlerFactory]";
    std::unique_ptr<Factory<Handler>> owned(factory);
    // The lookup creates a null entry for a new name, so null means the name is still free. Until
    // release, owned deletes the factory if the lookup or the check throws.
    Factory<Handler>*& entry = m_Factories[name];
    if (entry)
        throw Exception(fn, std::string("\"") + name + "\" already exists.");
    entry = owned.release();
}

void ScriptParser::Parse()
{
    static const char* fn = "[ScriptParser::Parse]";
    // The element tree and the bind table live only for this call, also when it throws.
    std::unique_ptr<XMLParser> xml(new XMLParser);
    // The elements belong to xml, so this pointer and the attribute texts taken from the tree are
    // good only until Parse returns.
    XMLElement* root = xml->Parse(m_pScript->GetData(), m_pScript->GetLength());

    m_Title = GetAttr(root, "title");
    m_Music = GetAttr(root, "music");

    std::unique_ptr<Map> binds(new Map);
    for (XMLElement* sceneElement : root->GetChildElements()) {
        if (strcmp(sceneElement->GetValue(), "scene") != 0)
            throw Exception(fn, "\"scene\" expected but not found" + AtLine(sceneElement));
        const char* id = GetAttr(sceneElement, "id");
        const char* runtime = GetAttr(sceneElement, "runtime");
        const char* active = GetAttr(sceneElement, "active");

        Scene* scene = new Scene;
        scene->SetID(id);
        scene->SetRange(0, atol(runtime));
        scene->SetActive(atoi(active) != 0);
        // Stored before its children are read, so that after a throw further down the destructor
        // still finds the scene.
        m_Scenes.push_back(scene);

        for (XMLElement* element : sceneElement->GetChildElements()) {
            const char* name = element->GetValue();
            if (strcmp(name, "bind") == 0) {
                const char* bindId = GetAttr(element, "id");
                const char* value = GetAttr(element, "value");
                // Evaluated with the binds read so far, so order matters: after a bind "w" of 320,
                // a bind "h" with value "w/2" stores "160".
                binds->Insert(bindId, ProcessMaths(value, binds.get()).c_str());
                continue;
            }

            const auto factory = m_Factories.find(name);
            if (factory == m_Factories.end() || !factory->second)
                throw Exception(fn, std::string("There is no handler for \"") + name + "\"" + AtLine(element));
            Handler* handler = factory->second->Create();
            // Handed to the scene before anything is filled in, so a fault in its attributes or
            // nodes leaves the handler reachable for deletion.
            scene->AddHandler(handler);
            ParseAttributes(element, handler->GetHandlerAttr(), binds.get(), false);

            const std::vector<XMLElement*> nodes = element->GetChildElements();
            if (nodes.empty())
                throw Exception(fn, std::string("Nodes missing for \"") + name + "\"" + AtLine(element));
            if (nodes.size() == 1)
                throw Exception(fn, std::string("Need atleast 2 nodes (start and stop) for \"") + name + "\"" +
                                        AtLine(element));
            // Node times must rise strictly. Starting at -1 lets the first node stand at 0; times
            // 0, 500, 500 throw at the third node.
            long previous = -1;
            for (XMLElement* node : nodes) {
                Map* attributes = handler->CreateNodeAttr();
                ParseAttributes(node, attributes, binds.get(), true);
                const long time = atol(attributes->Get("time"));
                if (time < 0 || time <= previous)
                    throw Exception(fn, "Unusable time value" + AtLine(node));
                previous = time;
            }
            // Runs only once the handler's attributes and all its nodes are filled.
            handler->Init();
        }
        // Binds reach no further than their own scene.
        binds->Clear();
    }
}

const char* ScriptParser::GetAttr(XMLElement* element, const char* name)
{
    static const char* fn = "[ScriptParser::GetAttr]";
    const char* text = element->GetAttribute(name);
    if (!text)
        throw Exception(fn, std::string("\"") + name + "\" is missing" + AtLine(element));
    return text;
}

void ScriptParser::ParseAttributes(XMLElement* element, Map* attributes, Map* binds, bool maths)
{
    static const char* fn = "[ScriptParser::ParseAttributes]";
    // GetList returns a copy, so inserting during the loop does not disturb it. Attributes of the
    // element that the map does not declare are ignored.
    for (const std::string& key : attributes->GetList()) {
        const char* text = element->GetAttribute(key.c_str());
        if (!text) {
            // An attribute written as empty text counts as absent here too, because GetAttribute
            // returns null for both.
            if (strcmp(attributes->Get(key.c_str()), "required") == 0)
                throw Exception(fn, std::string(" \"") + element->GetValue() + "\" requires a value for \"" + key +
                                        "\"" + AtLine(element));
            continue; // the declared default stays
        }
        if (maths)
            attributes->Insert(key.c_str(), ProcessMaths(text, binds).c_str());
        else
            attributes->Insert(key.c_str(), GetAttr(element, key.c_str()));
    }
}

std::string ScriptParser::ProcessMaths(const char* value, Map* binds)
{
    static const char* fn = "[ScriptParser::ProcessMaths]";
    std::string text = value;

    // One substitution at most: the first bind id, in key order, found anywhere in the text,
    // at its first occurrence.
    if (binds) {
        if (const std::string* id = binds->FirstKeyIn(text))
            text.replace(text.find(*id), id->size(), binds->Get(id->c_str()));
    }

    // A sign in front belongs to the left operand, so the scan starts at the second byte.
    std::size_t op = std::string::npos;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!IsOperator(text[i]))
            continue;
        // Signs after the first byte count as operators, also one before the right operand: "-5+3"
        // gives "-2", but "5*-3" throws. The count is taken after substitution, so a negative bind
        // value can cause this as well, while the message quotes the text as it was before.
        if (op != std::string::npos)
            throw Exception(fn, std::string("More than one operator used in \"") + value + "\".");
        op = i;
    }
    // Text without an operator is never converted to a number, so words pass through and digits
    // keep their spelling, such as "007".
    if (op == std::string::npos)
        return text;
    // Spaces around the operator do no harm, since atof skips leading ones and stops at trailing
    // ones: "10 / 4" splits into "10 " and " 4" and gives "2.5".
    const float accumulator = ReadFloat(text.substr(0, op).c_str());
    return ftoa(Calc(text.c_str() + op + 1, accumulator, text[op]));
}

float ScriptParser::Calc(const char* operand, float accumulator, char op)
{
    const float value = ReadFloat(operand);
    switch (op) {
    case '+': return accumulator + value;
    case '-': return accumulator - value;
    case '*': return accumulator * value;
    case '/': return accumulator / value;
    default: return accumulator;
    }
}

} // namespace Vq
