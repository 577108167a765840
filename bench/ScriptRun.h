#pragma once

#include "vq/io/MemFile.h"
#include "vq/script/ScriptParser.h"

#include <memory>
#include <string>

namespace VqBench {

// The show's script interpreter over one script text, with the show's five effects
// registered: Parse() builds every scene and handler as the program does.
class ScriptRun : public Vq::ScriptParser {
public:
    explicit ScriptRun(Vq::MemFile* script);
    using Vq::ScriptParser::Parse;
};

// A script text as the reader would hand it over.
std::unique_ptr<Vq::MemFile> ScriptFile(const std::string& text);

} // namespace VqBench
