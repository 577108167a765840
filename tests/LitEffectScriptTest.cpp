// The model, multicube and spike-ball effects as the script interpreter builds them from a
// script.

#include "support/EffectScript.h"

#include "vq/Exception.h"
#include "vq/effects/HSpikeBall.h"
#include "vq/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Script = VqTest::EffectScript;

// Writes a spikeball element with two keys, at times 0 and 10. handler is pasted in as raw
// attribute text, and the states go in unchanged, so a caller can pass a number, a sum such as 9/3
// or the name of a bound value.
std::string Ball(const char* handler, const char* first, const char* last)
{
    return std::string("<spikeball ") + handler + " >\n<key time=\"0\" state=\"" + first +
           "\" />\n<key time=\"10\" state=\"" + last + "\" />\n</spikeball>\n";
}

// With spikes, a state has to name one of the sets, counted from 0: with states="3", 5/2 passes,
// while 3 and -1 are refused. The message quotes the worked-out value, so 9/3 is reported as "3"
// and the bound name far as "7". With sticks at 0 or below the states are not checked, and even -4
// and 12 pass.
TEST(LitEffectScript, TheScriptsStatesAndSwitchesAsInitSeesThem)
{
    struct Case {
        const char* what;
        // Held as a std::string because several scenes are put together by Ball when the table is
        // built.
        std::string scene;
        const char* fault;
    } cases[] = {
        {"all three with their defaults",
         "<model file=\"m.ms3d\" >\n<key time=\"0\" />\n<key time=\"10\" />\n</model>\n"
         "<multicube >\n<key time=\"0\" />\n<key time=\"10\" />\n</multicube>\n"
         "<spikeball >\n<key time=\"0\" />\n<key time=\"10\" />\n</spikeball>\n",
         ""},
        {"a model needs its file", "<model >\n<key time=\"0\" />\n<key time=\"10\" />\n</model>\n",
         "[ScriptParser::ParseAttributes]  \"model\" requires a value for \"file\" at line 4."},
        {"any cubes count is taken",
         "<multicube cubes=\"-3\" >\n<key time=\"0\" />\n<key time=\"10\" />\n</multicube>\n", ""},
        {"a state past the last set", Ball("states=\"3\"", "0", "3"),
         "[HSpikeBall::Init] State \"3\" names no rotation set."},
        {"a state below the first set", Ball("states=\"3\"", "-1", "0"),
         "[HSpikeBall::Init] State \"-1\" names no rotation set."},
        {"no sets at all", Ball("states=\"0\"", "0", "0"),
         "[HSpikeBall::Init] State \"0\" names no rotation set."},
        {"the state is quoted as the arithmetic left it", Ball("states=\"3\"", "0", "9/3"),
         "[HSpikeBall::Init] State \"3\" names no rotation set."},
        {"a worked-out state inside the sets", Ball("states=\"3\"", "0", "5/2"), ""},
        {"a bound state",
         "<bind id=\"far\" value=\"7\" />\n" + Ball("states=\"3\"", "0", "far"),
         "[HSpikeBall::Init] State \"7\" names no rotation set."},
        {"without spikes any state plays", Ball("sticks=\"0\" states=\"0\"", "-4", "12"), ""},
        {"without spikes and sets", Ball("sticks=\"-3\" states=\"0\"", "0", "0"), ""},
        {"without spikes a state inside the sets", Ball("sticks=\"0\" states=\"2\"", "-0.9", "1.9"), ""},
        {"no sets, and a state that would name set 0", Ball("sticks=\"1\" states=\"0\"", "-0.5", "-0.5"),
         "[HSpikeBall::Init] State \"-0.5\" names no rotation set."},
    };
    for (const Case& c : cases) {
        // A new script for each case, so that neither a fault nor a bound value carries over to
        // the next.
        Script script(c.scene);
        EXPECT_EQ(c.fault, script.Fault()) << c.what;
    }
}

} // namespace
