#pragma once

#include "vq/Factory.h"

#include <map>
#include <string>
#include <vector>

namespace Vq {

class DataReader;
class Handler;
class Map;
class MemFile;
class Scene;
class XMLElement;

// Builds the show from the script: one Scene per "scene" element, one handler per effect
// element through the factory registered under its name, with its declared attributes and
// key nodes filled and Init() called. Owns the reader, the factories and the scenes.
class ScriptParser {
public:
    ScriptParser();
    // Deletes the factories (by name), then the scenes (in order) with the handlers made for
    // them, then the reader.
    ~ScriptParser();
    ScriptParser(const ScriptParser&) = delete;
    ScriptParser& operator=(const ScriptParser&) = delete;

    // Takes ownership of factory. A name registered before throws, keeps the first factory and
    // deletes the rejected one.
    void AddHandlerFactory(const char* name, Factory<Handler>* factory);
    // Reads m_pScript into m_Title, m_Music and m_Scenes. Throws on the first fault; what was
    // built up to that point stays in place.
    void Parse();

    // The element's text of name; absent or empty throws with the element's line.
    const char* GetAttr(XMLElement* element, const char* name);
    // Fills every key declared in attributes (in key order) from the element: present values
    // taken as written, or through ProcessMaths with binds when maths is set; absent ones keep
    // their default, and a default of "required" throws.
    void ParseAttributes(XMLElement* element, Map* attributes, Map* binds, bool maths);
    // Substitutes the first bind id found in value, then evaluates one operator, if any.
    std::string ProcessMaths(const char* value, Map* binds);
    // The accumulator combined with operand by op ('+', '-', '*' or '/').
    float Calc(const char* operand, float accumulator, char op);

protected:
    DataReader* m_pReader;
    std::vector<Scene*> m_Scenes;
    std::map<std::string, Factory<Handler>*> m_Factories;
    std::string m_Title;
    std::string m_Music;
    MemFile* m_pScript;
};

} // namespace Vq
