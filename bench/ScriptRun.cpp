/*
 * Registers the effects on the interpreter at construction, and copies script text, without a
 * terminating zero, into a MemFile.
 */
#include "ScriptRun.h"

#include "vq/Main.h"

#include <cstring>

namespace VqBench {

ScriptRun::ScriptRun(Vq::MemFile* script)
{
    m_pScript = script;
    Vq::RegisterEffects(*this);
}

std::unique_ptr<Vq::MemFile> ScriptFile(const std::string& text)
{
    char* bytes = new char[text.size()];
    memcpy(bytes, text.data(), text.size());
    return std::make_unique<Vq::MemFile>(bytes, static_cast<int>(text.size()));
}

} // namespace VqBench
