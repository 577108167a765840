// The camera and image effects as the script interpreter builds them from a script.

#include "support/EffectScript.h"

#include "vq/Exception.h"
#include "vq/effects/HCamera.h"
#include "vq/effects/HImage.h"
#include "vq/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Script = VqTest::EffectScript;

// Each case runs one scene and compares the single text that Fault() gives back. The binds work on
// substrings: with ea bound to EA, a written "linear" turns into "linEAr", which HImage::Init
// refuses, while a key that leaves its curve out passes under the same bind. The type goes the
// other way: "ortho" contains "rt" and would read "oRTho" if the bind reached it, yet the case
// expects no fault.
TEST(EffectScript, CurveAndTypeTextsAsTheScriptLeavesThem)
{
    struct Case {
        const char* what;
        const char* scene;
        // The whole message, function name included, is compared exactly, so rewording an
        // exception breaks its case. Empty means that no fault is expected.
        const char* fault;
    } cases[] = {
        {"both effects with their defaults",
         "<camera >\n<key time=\"0\" />\n<key time=\"10\" />\n</camera>\n"
         "<image file=\"a.png\" >\n<key time=\"0\" />\n<key time=\"10\" curve=\"sharp\" />\n</image>\n",
         ""},
        {"a bind named inside \"linear\" changes a curve written out",
         "<bind id=\"ea\" value=\"EA\" />\n"
         "<image file=\"a.png\" >\n<key time=\"0\" />\n<key time=\"10\" curve=\"linear\" />\n</image>\n",
         "[HImage::Init] Unknown curvetype: linEAr."},
        {"but not the default of a node without a curve",
         "<bind id=\"ea\" value=\"EA\" />\n"
         "<image file=\"a.png\" >\n<key time=\"0\" />\n<key time=\"10\" />\n</image>\n",
         ""},
        {"a capital in a curve", "<image file=\"a.png\" >\n<key time=\"0\" curve=\"Linear\" />\n<key time=\"10\" />\n</image>\n",
         "[HImage::Init] Unknown curvetype: Linear."},
        {"a capital in a type", "<camera type=\"Persp\" >\n<key time=\"0\" />\n<key time=\"10\" />\n</camera>\n",
         "[HCamera::Init] Unknown type, allowed: persp or ortho."},
        {"the type is taken as written, binds and all",
         "<bind id=\"rt\" value=\"RT\" />\n<camera type=\"ortho\" >\n<key time=\"0\" />\n<key time=\"10\" />\n</camera>\n",
         ""},
        {"an image needs its file",
         "<image >\n<key time=\"0\" />\n<key time=\"10\" />\n</image>\n",
         "[ScriptParser::ParseAttributes]  \"image\" requires a value for \"file\" at line 4."},
    };
    for (const Case& c : cases) {
        Script script(c.scene);
        // The description is the only thing that tells a failing case apart, and EXPECT lets the
        // later ones still run.
        EXPECT_EQ(c.fault, script.Fault()) << c.what;
    }
}

} // namespace
