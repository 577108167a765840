/*
 * Wraps a scene's inner text in a complete script held in memory, then lets a test parse it and
 * get the fault back as text instead of an exception.
 */
#include "EffectScript.h"

#include "MemoryReader.h"

#include "vq/Exception.h"
#include "vq/Main.h"

namespace VqTest {

EffectScript::EffectScript(const std::string& scene)
{
    auto* reader = new MemoryReader;
    // Three lines stand before the scene's text, which thus begins on the script's fourth.
    reader->Add("demo.xml", "<?xml version=\"1.0\"?>\n<demo title=\"t\" music=\"*\" >\n"
                            "<scene id=\"s\" runtime=\"1000\" active=\"1\" >\n" +
                                scene + "</scene>\n</demo>\n");
    m_pReader = reader;
    m_pScript = reader->GetFile("demo.xml");
    Vq::RegisterEffects(*this);
}

std::string EffectScript::Fault()
{
    try {
        Parse();
    } catch (const Vq::Exception& e) {
        return std::string(e.GetFunctionName()) + " " + e.GetMessage();
    }
    return "";
}

} // namespace VqTest
