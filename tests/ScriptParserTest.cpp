/*
 * Runs the script interpreter on small scripts held in memory and checks the scenes, handlers,
 * attribute values and faults that come out. Show feeds the text to the interpreter and opens its
 * protected results to the tests, while the probes stand in for real effects and write down what
 * is done to them. Two globals tie these together: g_Events holds the reports in order, and
 * g_Probes holds pointers to handlers that belong to the interpreter. Those pointers are good only
 * while the Show that made them lives, and the number in a probe's label depends on the length of
 * that list, so both are cleared between tests.
 */
#include "support/MemoryReader.h"

#include "vq/Exception.h"
#include "vq/Handler.h"
#include "vq/HandlerFactory.h"
#include "vq/Scene.h"
#include "vq/script/Map.h"
#include "vq/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Table = std::initializer_list<std::pair<const char*, const char*>>;

// What the test handlers and the objects around them report, in order.
std::vector<std::string> g_Events;
// Every test handler made, in order of creation; the interpreter deletes them with its scenes.
std::vector<class Probe*> g_Probes;

// The separator goes in front of every part but the first, so an empty list gives "" and a single
// part comes back unchanged.
std::string Join(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

// "key=value;key=value" in key order.
std::string Dump(Vq::Map* map)
{
    // The order is that of the map's own key list, which the expected strings rely on: "B" sorts
    // before "_x" and "_x" before "a".
    std::vector<std::string> entries;
    for (const std::string& key : map->GetList())
        entries.push_back(key + "=" + map->Get(key.c_str()));
    return Join(entries, ";");
}

// A handler that declares the attributes it is given and records what the interpreter does
// with it: its label is its kind and its number in order of creation ("image#1").
class Probe : public Vq::Handler {
public:
    // The number is taken before the probe adds itself to g_Probes, hence the + 1: with an empty
    // list the first probe is #1. Clearing the list starts the numbering again.
    Probe(const char* kind, Table handlerAttributes, Table nodeAttributes)
        : m_Label(std::string(kind) + "#" + std::to_string(g_Probes.size() + 1))
    {
        // The value "required" marks a key that the script has to supply; any other text is the
        // default used when the script leaves the key out. A key not declared here is ignored when
        // the script gives it.
        for (const auto& attribute : handlerAttributes)
            m_pHandlerAttr->Insert(attribute.first, attribute.second);
        for (const auto& attribute : nodeAttributes)
            m_pNodeAttr->Insert(attribute.first, attribute.second);
        // This stores a pointer without taking ownership. It dangles once the interpreter is
        // destroyed, so tests read probes while their Show is still in scope.
        g_Probes.push_back(this);
        g_Events.push_back("create " + m_Label);
    }

    void Init() override
    {
        // Counting the calls tells a handler that was initialised once from one that was created
        // but never got this far, which keeps 0.
        ++m_Inits;
        // A copy of the maps as they stand at this moment. Comparing it later with the final maps
        // shows that the interpreter had filled in everything before it called Init().
        m_AtInit = Attributes() + " | " + Nodes();
        g_Events.push_back("init " + m_Label);
        SetupRange();
    }
    // Contents() depends on this exact wording, as it cuts the "reset " off again to get at the
    // label.
    void Reset() override { g_Events.push_back("reset " + m_Label); }
    void Draw(long) override {}
    void CacheData() override {}
    void LoadData() override {}

    std::string Attributes() const { return Dump(m_pHandlerAttr); }
    // The node maps, separated by " / ".
    std::string Nodes() const
    {
        // One map per node, in the order of the nodes in the script. A handler whose nodes were
        // not reached gives "".
        std::vector<std::string> nodes;
        for (Vq::Map* node : m_NodeAttrs)
            nodes.push_back(Dump(node));
        return Join(nodes, " / ");
    }

    const std::string m_Label;
    int m_Inits = 0;
    std::string m_AtInit;
};

// The default "1+1" for scale holds an operator on purpose: it would turn into 2 if defaults were
// evaluated, so its unchanged text in the expected strings proves that they are not.
struct ImageProbe : Probe {
    ImageProbe()
        : Probe("image", {{"file", "required"}, {"alpha", "1"}, {"blend", "normal"}},
                {{"time", "required"}, {"x", "0"}, {"curve", "linear"}, {"scale", "1+1"}})
    {
    }
};

// It declares no handler attributes, so a bare camera element with two timed nodes is enough to
// build one. That makes it the plainest effect for tests about nodes, binds and scenes.
struct CameraProbe : Probe {
    CameraProbe() : Probe("camera", {}, {{"time", "required"}, {"x", "0"}}) {}
};

// Declared keys whose byte order differs from their order of declaration.
struct OrderProbe : Probe {
    // In byte order the keys are B, _x, a, c, while they are declared as a, _x, B, c, so a fault
    // that names B first shows that sorted order decides. "Required" with a capital is not the
    // marker but a plain default, which is why c may be left out.
    OrderProbe()
        : Probe("order", {{"a", "required"}, {"_x", "required"}, {"B", "required"}, {"c", "Required"}},
                {{"time", "required"}, {"B", "required"}, {"x", "0"}})
    {
    }
};

struct FailingProbe : Probe {
    FailingProbe() : Probe("failing", {}, {{"time", "required"}}) {}
    void Init() override
    {
        // The base runs first so that the call is counted and logged before the fault; the probe
        // is complete by then and can still be found in its scene.
        Probe::Init();
        throw Vq::Exception("[FailingProbe::Init]", "refused.");
    }
};

// Logs its own deletion, so that the order in which the interpreter deletes it shows.
template <class T>
struct LoggedFactory : Vq::HandlerFactory<T> {
    explicit LoggedFactory(std::string name) : m_Name(std::move(name)) {}
    ~LoggedFactory() override { g_Events.push_back("delete factory " + m_Name); }
    std::string m_Name;
};

// Logs its deletion as well, which lets a test place the end of the reader relative to that of the
// factories.
struct LoggedReader : VqTest::MemoryReader {
    using MemoryReader::MemoryReader;
    ~LoggedReader() override { g_Events.push_back("delete reader"); }
};

// The show object's part that the tests drive: the script comes from the tests' own text
// through an in-memory reader, as the show object stores the archive's.
class Show : public Vq::ScriptParser {
public:
    // With probes set to false the table of factories starts empty, so a test can register its own
    // under any name and see just those deleted.
    explicit Show(const std::string& script, bool probes = true)
    {
        // The interpreter takes over the reader and deletes it at its own end, so nothing here
        // frees it. The script is fetched from it under the same name it was stored with.
        VqTest::MemoryReader* reader = new LoggedReader({{"demo.xml", script}});
        m_pReader = reader;
        m_pScript = reader->GetFile("demo.xml");
        if (probes) {
            // The factories are handed over too and are deleted with the interpreter. The names
            // are matched exactly against the element names in the script.
            AddHandlerFactory("image", new Vq::HandlerFactory<ImageProbe>);
            AddHandlerFactory("camera", new Vq::HandlerFactory<CameraProbe>);
            AddHandlerFactory("order", new Vq::HandlerFactory<OrderProbe>);
            AddHandlerFactory("failing", new Vq::HandlerFactory<FailingProbe>);
        }
    }

    // "tag message" of the fault that Parse() throws, or "" when it succeeds.
    std::string Fault()
    {
        // Tag and message are joined by one space. The expected texts for ParseAttributes show
        // two, as one more is part of the fault itself. An exception of another type is not caught
        // here and fails the test that called.
        try {
            Parse();
        } catch (const Vq::Exception& e) {
            return std::string(e.GetFunctionName()) + " " + e.GetMessage();
        }
        return "";
    }

    // Returned by reference and not const, so that a test can also change the list, as the
    // deletion test does when it appends a null scene.
    std::vector<Vq::Scene*>& Scenes() { return m_Scenes; }
    const std::string& Title() const { return m_Title; }
    const std::string& Music() const { return m_Music; }
};

// The labels of a scene's handlers in list order, as Reset() reaches them.
std::string Contents(Vq::Scene* scene)
{
    // Resetting the scene makes each probe log a line, and the lines added after this mark name
    // the handlers in list order. They are removed again before returning, so a later check of
    // g_Events still sees what was there before. "reset image#1" becomes "image#1", and a scene
    // without handlers gives "".
    const std::size_t before = g_Events.size();
    scene->Reset();
    std::vector<std::string> labels;
    for (std::size_t i = before; i < g_Events.size(); ++i)
        labels.push_back(g_Events[i].substr(std::string("reset ").size()));
    g_Events.resize(before);
    return Join(labels, ",");
}

// It fills exactly one line, which the line numbers in the expected faults count on.
const char* const kHeader = "<?xml version=\"1.0\"?>\n";

// Header on line 1, the root on line 2, body from line 3 on.
std::string Script(const std::string& body)
{
    // The space before each ">" of an opening tag matters: the reader refuses "<scene>" with a
    // fault of its own, so scripts written for other purposes must keep it.
    return kHeader + std::string("<show title=\"Fennix\" music=\"song.xm\" >\n") + body + "</show>\n";
}

// A scene on line 3 around body, which starts on line 4.
std::string OneScene(const std::string& body)
{
    return Script("<scene id=\"s\" runtime=\"1000\" active=\"1\" >\n" + body + "</scene>\n");
}

class ScriptParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Probe labels are numbered from the length of g_Probes, so without this the expected
        // names such as "image#1" would depend on which tests ran before.
        g_Events.clear();
        g_Probes.clear();
    }
    void TearDown() override
    {
        // The Show objects are locals of the test body and gone by now, so these pointers no
        // longer lead to live probes. Their destructors have also added deletion lines to
        // g_Events.
        g_Probes.clear();
        g_Events.clear();
    }
};

TEST_F(ScriptParserTest, BuildsScenesAndHandlersInScriptOrder)
{
    // One script for many rules at once: free names for the root and the nodes, unknown
    // attributes, a node with a child of its own, an expression as a value, and a second scene
    // that is switched off.
    Show show(std::string(kHeader) +
              "<demo title=\"Fennix\" music=\"tunes/song.xm\" other=\"x\" >\n"
              "<scene id=\"intro\" runtime=\"2500\" active=\"1\" >\n"
              "\t<image file=\"a-b.png\" unknown=\"1\" >\n"
              "\t\t<key time=\"0\" x=\"1+2\" />\n"
              "\t\t<other time=\"500\" curve=\"smooth\" ignored=\"z\" />\n"
              "\t\t<key time=\"1500\" >\n"
              "\t\t\t<child time=\"-5\" />\n"
              "\t\t</key>\n"
              "\t</image>\n"
              "\t<camera >\n"
              "\t\t<n time=\"100\" />\n"
              "\t\t<n time=\"200\" />\n"
              "\t</camera>\n"
              "</scene>\n"
              "<scene id=\"off\" runtime=\"40\" active=\"0\" >\n"
              "\t<camera >\n"
              "\t\t<a time=\"0\" />\n"
              "\t\t<b time=\"40\" />\n"
              "\t</camera>\n"
              "</scene>\n"
              "</demo>\n");
    ASSERT_EQ("", show.Fault());

    EXPECT_EQ("Fennix", show.Title());
    EXPECT_EQ("tunes/song.xm", show.Music());
    ASSERT_EQ(2u, show.Scenes().size());
    Vq::Scene* intro = show.Scenes()[0];
    Vq::Scene* off = show.Scenes()[1];
    EXPECT_EQ("image#1,camera#2", Contents(intro));
    EXPECT_EQ("camera#3", Contents(off));
    EXPECT_TRUE(intro->GetActive());
    EXPECT_FALSE(off->GetActive());
    // Both ends count: a runtime of 2500 covers 0 to 2500, and -1 and 2501 fall outside.
    EXPECT_TRUE(intro->IsActive(0) && intro->IsActive(2500));
    EXPECT_FALSE(intro->IsActive(-1) || intro->IsActive(2501));
    // The active flag does not enter into this: a scene that is switched off still answers for its
    // time range.
    EXPECT_TRUE(off->IsActive(40) && !off->IsActive(41));

    // Each handler is created, filled and initialised before the next one is created.
    EXPECT_EQ((std::vector<std::string>{"create image#1", "init image#1", "create camera#2", "init camera#2",
                                        "create camera#3", "init camera#3"}),
              g_Events);
    // Stops the test here if the count is off, because the lines below index into the list.
    ASSERT_EQ(3u, g_Probes.size());
    Probe* image = g_Probes[0];
    // Handler attributes as written, undeclared ones ignored; node values evaluated, defaults
    // kept as declared (also "1+1"), node names free, children of nodes ignored.
    EXPECT_EQ("alpha=1;blend=normal;file=a-b.png", image->Attributes());
    // The first node's "1+2" arrives as 3, while scale keeps its default text. The third node has
    // a child with time -5, which would be refused as a time if it were read as a node.
    EXPECT_EQ("curve=linear;scale=1+1;time=0;x=3 / curve=smooth;scale=1+1;time=500;x=0 / "
              "curve=linear;scale=1+1;time=1500;x=0",
              image->Nodes());
    EXPECT_EQ(1, image->m_Inits);
    EXPECT_EQ(image->Attributes() + " | " + image->Nodes(), image->m_AtInit);
    // The handler's own range ends with its last node at 1500, well before its scene does at 2500.
    EXPECT_TRUE(image->IsActive(0) && image->IsActive(1500) && !image->IsActive(1501));
    EXPECT_EQ("time=100;x=0 / time=200;x=0", g_Probes[1]->Nodes());
}

TEST_F(ScriptParserTest, ReadsDurationAndActiveFlagAsNumbers)
{
    struct Case {
        const char* runtime;
        const char* active;
        long end;
        bool playing;
    };
    // Leading digits count and the rest is dropped, so "2500ms" gives 2500 and "abc" gives 0. Any
    // number but zero switches a scene on, so "2", "-1" and "01" do, while "yes" reads as 0 and
    // does not.
    const Case cases[] = {
        {"2500ms", "1", 2500, true}, {"abc", "1", 0, true},  {" 7", "yes", 7, false},
        {"+5", "0", 5, false},       {"100", "2", 100, true}, {"100", "-1", 100, true},
        {"0", "01", 0, true},        {"-3", "1", -3, true},
    };
    for (const Case& c : cases) {
        Show show(Script(std::string("<scene id=\"s\" runtime=\"") + c.runtime + "\" active=\"" + c.active +
                         "\" >\n</scene>\n"));
        ASSERT_EQ("", show.Fault()) << c.runtime;
        ASSERT_EQ(1u, show.Scenes().size());
        Vq::Scene* scene = show.Scenes()[0];
        EXPECT_EQ(c.playing, scene->GetActive()) << c.active;
        // With a runtime of -3 the range would start at 0 and end before it, so no time is inside,
        // not even its own end.
        if (c.end >= 0)
            EXPECT_TRUE(scene->IsActive(0) && scene->IsActive(c.end)) << c.runtime;
        else
            EXPECT_FALSE(scene->IsActive(0) || scene->IsActive(c.end)) << c.runtime;
        EXPECT_FALSE(scene->IsActive(c.end + 1)) << c.runtime;
    }
}

TEST_F(ScriptParserTest, RootWithoutChildrenHasNoScenes)
{
    // The root's name is free and its attributes may come in any order. The "*" shows that the
    // music name is taken as written and not evaluated.
    Show show(std::string(kHeader) + "<root music=\"*\" title=\"t\" />\n");
    EXPECT_EQ("", show.Fault());
    EXPECT_TRUE(show.Scenes().empty());
    EXPECT_EQ("*", show.Music());
    EXPECT_EQ("t", show.Title());
}

struct FaultCase {
    const char* what;
    // A std::string and not a plain pointer, since most scripts are put together from pieces and
    // one holds a zero byte, at which a C string would end.
    std::string script;
    const char* fault;
};

// Every case also runs in the sanitizer build, whose leak check at exit fails the program when
// a fault leaves the element tree or the bind table behind.
TEST_F(ScriptParserTest, ReportsTheFirstFaultWithItsLine)
{
    // The least an effect accepts: two nodes with rising times, so that a case using them fails
    // for its own reason and not for its nodes.
    const std::string twoNodes = "<n time=\"0\" />\n<n time=\"1\" />\n";
    const FaultCase cases[] = {
        // root
        {"root without title", std::string(kHeader) + "<show music=\"m\" >\n</show>\n",
         "[ScriptParser::GetAttr] \"title\" is missing at line 2."},
        {"root without music", std::string(kHeader) + "\n<show title=\"t\" />\n",
         "[ScriptParser::GetAttr] \"music\" is missing at line 3."},
        {"title before music", std::string(kHeader) + "<show />\n", "[ScriptParser::GetAttr] \"title\" is missing at line 2."},
        {"an empty title swallows music", std::string(kHeader) + "<show title=\"\" music=\"m\" />\n",
         "[ScriptParser::GetAttr] \"music\" is missing at line 2."},
        {"a title of a zero byte is empty", std::string(kHeader) + "<show title=\"" + std::string(1, '\0') + "\" music=\"m\" />\n",
         "[ScriptParser::GetAttr] \"title\" is missing at line 2."},
        // scenes
        {"Scene", Script("<Scene id=\"s\" runtime=\"1\" active=\"1\" />\n"),
         "[ScriptParser::Parse] \"scene\" expected but not found at line 3."},
        {"bind under the root", Script("\n<bind id=\"a\" value=\"1\" />\n"),
         "[ScriptParser::Parse] \"scene\" expected but not found at line 4."},
        {"second child of the root", Script("<scene id=\"s\" runtime=\"1\" active=\"1\" />\n<image file=\"a\" />\n"),
         "[ScriptParser::Parse] \"scene\" expected but not found at line 4."},
        {"scene without id", Script("<scene runtime=\"1\" active=\"1\" />\n"), "[ScriptParser::GetAttr] \"id\" is missing at line 3."},
        {"scene without runtime and active", Script("<scene id=\"s\" />\n"),
         "[ScriptParser::GetAttr] \"runtime\" is missing at line 3."},
        {"scene without active", Script("<scene id=\"s\" runtime=\"5\" />\n"),
         "[ScriptParser::GetAttr] \"active\" is missing at line 3."},
        // effect elements
        {"unknown effect", OneScene("<light >\n" + twoNodes + "</light>\n"),
         "[ScriptParser::Parse] There is no handler for \"light\" at line 4."},
        {"names are compared exactly", OneScene("\n<Image file=\"a\" />\n"),
         "[ScriptParser::Parse] There is no handler for \"Image\" at line 5."},
        {"no nodes, closed on its line", OneScene("<image file=\"a\" />\n"),
         "[ScriptParser::Parse] Nodes missing for \"image\" at line 4."},
        {"no nodes, closed below", OneScene("<image file=\"a\" >\n</image>\n"),
         "[ScriptParser::Parse] Nodes missing for \"image\" at line 4."},
        {"one node", OneScene("<camera >\n<n time=\"0\" />\n</camera>\n"),
         "[ScriptParser::Parse] Need atleast 2 nodes (start and stop) for \"camera\" at line 4."},
        {"repeated time", OneScene("<camera >\n<n time=\"0\" />\n<n time=\"0\" />\n</camera>\n"),
         "[ScriptParser::Parse] Unusable time value at line 6."},
        {"falling time", OneScene("<camera >\n<n time=\"0\" />\n<n time=\"10\" />\n<n time=\"5\" />\n</camera>\n"),
         "[ScriptParser::Parse] Unusable time value at line 7."},
        {"negative first time", OneScene("<camera >\n<n time=\"-10\" />\n<n time=\"10\" />\n</camera>\n"),
         "[ScriptParser::Parse] Unusable time value at line 5."},
        {"time evaluated below zero", OneScene("<camera >\n<n time=\"5-10\" />\n<n time=\"10\" />\n</camera>\n"),
         "[ScriptParser::Parse] Unusable time value at line 5."},
        {"node without time", OneScene("<camera >\n<key x=\"1\" />\n<key time=\"1\" />\n</camera>\n"),
         "[ScriptParser::ParseAttributes]  \"key\" requires a value for \"time\" at line 5."},
        {"effect without a required attribute", OneScene("<image alpha=\"1\" >\n" + twoNodes + "</image>\n"),
         "[ScriptParser::ParseAttributes]  \"image\" requires a value for \"file\" at line 4."},
        {"attributes before nodes", OneScene("<image >\n</image>\n"),
         "[ScriptParser::ParseAttributes]  \"image\" requires a value for \"file\" at line 4."},
        // the first declared key in byte order decides
        {"time before x", OneScene("<camera >\n<n x=\"1*2*3\" />\n<n time=\"1\" />\n</camera>\n"),
         "[ScriptParser::ParseAttributes]  \"n\" requires a value for \"time\" at line 5."},
        {"x evaluated once time is there", OneScene("<camera >\n<n time=\"0\" x=\"1*2*3\" />\n<n time=\"1\" />\n</camera>\n"),
         "[ScriptParser::ProcessMaths] More than one operator used in \"1*2*3\"."},
        {"attributes before the time test", OneScene("<camera >\n<n time=\"-5\" x=\"1*2*3\" />\n<n time=\"1\" />\n</camera>\n"),
         "[ScriptParser::ProcessMaths] More than one operator used in \"1*2*3\"."},
        {"B before _x before a", OneScene("<order >\n</order>\n"),
         "[ScriptParser::ParseAttributes]  \"order\" requires a value for \"B\" at line 4."},
        {"_x before a", OneScene("<order B=\"1\" >\n</order>\n"),
         "[ScriptParser::ParseAttributes]  \"order\" requires a value for \"_x\" at line 4."},
        {"a last; \"Required\" is a default", OneScene("<order B=\"1\" _x=\"2\" >\n</order>\n"),
         "[ScriptParser::ParseAttributes]  \"order\" requires a value for \"a\" at line 4."},
        {"B before time", OneScene("<order B=\"1\" _x=\"2\" a=\"3\" >\n<k />\n<k />\n</order>\n"),
         "[ScriptParser::ParseAttributes]  \"k\" requires a value for \"B\" at line 5."},
        // binds
        {"bind without id", OneScene("<bind value=\"1\" />\n"), "[ScriptParser::GetAttr] \"id\" is missing at line 4."},
        {"bind without value", OneScene("\n<bind id=\"a\" />\n"), "[ScriptParser::GetAttr] \"value\" is missing at line 5."},
        {"bind with two operators", OneScene("<bind id=\"a\" value=\"-1-2-3\" />\n"),
         "[ScriptParser::ProcessMaths] More than one operator used in \"-1-2-3\"."},
        {"operators after substitution", OneScene("<bind id=\"x\" value=\"-3\" />\n<bind id=\"y\" value=\"2*x\" />\n"),
         "[ScriptParser::ProcessMaths] More than one operator used in \"2*x\"."},
        // faults of the reader and of the handlers pass unchanged
        {"reader fault", Script("<scene>\n"), "[XMLParser::ParseElement] space expected after element value at line 3."},
        {"reader fault deep in a scene", OneScene("<camera >\n<n time=\"0\" />\n"),
         "[XMLParser::FindNextLine] Reached end of file! (</value> is probably missing somewhere...)"},
        {"handler fault", OneScene("<failing >\n" + twoNodes + "</failing>\n"), "[FailingProbe::Init] refused."},
        {"second scene", Script("<scene id=\"a\" runtime=\"1\" active=\"1\" >\n<camera >\n" + twoNodes +
                                "</camera>\n</scene>\n<scene id=\"b\" active=\"1\" />\n"),
         "[ScriptParser::GetAttr] \"runtime\" is missing at line 9."},
    };
    for (const FaultCase& c : cases) {
        // A fresh interpreter for each case, destroyed at the end of the round, so no binds or
        // scenes carry over. g_Probes does keep pointers to deleted probes here, and nothing in
        // this test follows them.
        Show show(c.script);
        EXPECT_EQ(c.fault, show.Fault()) << c.what;
    }
}

// Nothing is rolled back: what was read stays, down to the handler that failed.
TEST_F(ScriptParserTest, KeepsWhatWasBuiltBeforeAFault)
{
    // Scene b stops at its second effect: the camera before the image is built, and the one after
    // it is never created.
    Show show(Script("<scene id=\"a\" runtime=\"1\" active=\"1\" >\n"
                     "<camera >\n<n time=\"0\" />\n<n time=\"1\" />\n</camera>\n"
                     "</scene>\n"
                     "<scene id=\"b\" runtime=\"2\" active=\"0\" >\n"
                     "<camera >\n<n time=\"0\" />\n<n time=\"1\" />\n</camera>\n"
                     "<image >\n<n time=\"0\" />\n<n time=\"1\" />\n</image>\n"
                     "<camera >\n<n time=\"0\" />\n<n time=\"1\" />\n</camera>\n"
                     "</scene>\n"));
    EXPECT_EQ("[ScriptParser::ParseAttributes]  \"image\" requires a value for \"file\" at line 14.", show.Fault());
    EXPECT_EQ("Fennix", show.Title());
    EXPECT_EQ("song.xm", show.Music());
    ASSERT_EQ(2u, show.Scenes().size());
    EXPECT_EQ("camera#1", Contents(show.Scenes()[0]));
    // The image is listed although its attributes were refused, so a handler joins its scene
    // before they are read. Whoever walks the scenes after a fault can meet one that was never
    // initialised.
    EXPECT_EQ("camera#2,image#3", Contents(show.Scenes()[1]));
    EXPECT_FALSE(show.Scenes()[1]->GetActive());
    EXPECT_EQ(0, g_Probes[2]->m_Inits);

    // The first Show is still alive and has made three probes, so the numbering goes on and this
    // one is #4.
    Show failing(OneScene("<failing >\n<n time=\"0\" />\n<n time=\"1\" />\n</failing>\n"));
    EXPECT_EQ("[FailingProbe::Init] refused.", failing.Fault());
    ASSERT_EQ(1u, failing.Scenes().size());
    EXPECT_EQ("failing#4", Contents(failing.Scenes()[0]));
}

struct BindCase {
    const char* what;
    std::string script;
    const char* nodes; // every handler's node maps in creation order, separated by " | "
};

TEST_F(ScriptParserTest, BindsReachTheValuesThatFollowInTheirScene)
{
    // Two nodes at times 0 and 10 whose x values are the expressions under test.
    auto camera = [](const char* first, const char* second) {
        return std::string("<camera >\n<n time=\"0\" x=\"") + first + "\" />\n<n time=\"10\" x=\"" + second +
               "\" />\n</camera>\n";
    };
    // Just the scene element, without header and root, so that two of them can be placed one after
    // the other in the same show.
    auto scene = [](const std::string& body) {
        return "<scene id=\"s\" runtime=\"1000\" active=\"1\" >\n" + body + "</scene>\n";
    };
    // A value is replaced once, at the first id in key order that occurs anywhere in it, and then
    // evaluated. With w = 2, "w*w" becomes "2*w", and as w is no number the result is 0. With a =
    // 1 and ab = 5, "ab*2" becomes "1b*2", which gives 2. A bound 4 = 5 even turns the time 4000
    // into 5000. Large results change form: 999999+1 is stored as 1e+06, which reads as 1 when
    // times are compared, so a following 2 still counts as later.
    const BindCase cases[] = {
        {"evaluated when bound", OneScene("<bind id=\"w\" value=\"640/2\" />\n" + camera("w/2", "w")),
         "time=0;x=160 / time=10;x=320"},
        {"not before the bind", OneScene(camera("w", "w") + "<bind id=\"w\" value=\"2\" />\n" + camera("w", "w*w")),
         "time=0;x=w / time=10;x=w | time=0;x=2 / time=10;x=0"},
        {"not in the next scene", Script(scene("<bind id=\"w\" value=\"2\" />\n" + camera("w", "1")) + scene(camera("w", "1"))),
         "time=0;x=2 / time=10;x=1 | time=0;x=w / time=10;x=1"},
        {"a later bind overwrites", OneScene("<bind id=\"w\" value=\"1\" />\n" + camera("w", "w") +
                                             "<bind id=\"w\" value=\"2\" />\n" + camera("w", "w")),
         "time=0;x=1 / time=10;x=1 | time=0;x=2 / time=10;x=2"},
        {"a bind may use the binds before it",
         OneScene("<bind id=\"a\" value=\"2\" />\n<bind id=\"b\" value=\"a*3\" />\n" + camera("b", "b+1")),
         "time=0;x=6 / time=10;x=7"},
        {"an id inside a word", OneScene("<bind id=\"e\" value=\"2\" />\n" + camera("linear", "e")),
         "time=0;x=lin2ar / time=10;x=2"},
        {"a digit as id changes times", OneScene("<bind id=\"4\" value=\"5\" />\n" + camera("1", "2") +
                                                 "<camera >\n<n time=\"0\" />\n<n time=\"4000\" />\n</camera>\n"),
         "time=0;x=1 / time=10;x=2 | time=0;x=0 / time=5000;x=0"},
        {"ids in key order, first one found", OneScene("<bind id=\"ab\" value=\"5\" />\n<bind id=\"a\" value=\"1\" />\n" +
                                                       camera("ab*2", "b+ab")),
         "time=0;x=2 / time=10;x=1"},
        {"times through binds", OneScene("<bind id=\"t\" value=\"1000\" />\n<camera >\n<n time=\"t-1000\" />\n"
                                         "<n time=\"t+250\" />\n</camera>\n"),
         "time=0;x=0 / time=1250;x=0"},
        {"a time of a million reads as 1", OneScene("<camera >\n<n time=\"0\" />\n<n time=\"999999+1\" />\n"
                                                    "<n time=\"2\" />\n</camera>\n"),
         "time=0;x=0 / time=1e+06;x=0 / time=2;x=0"},
        {"a time that is no number reads as 0", OneScene("<camera >\n<n time=\"abc\" />\n<n time=\"1\" />\n</camera>\n"),
         "time=abc;x=0 / time=1;x=0"},
        {"children of a bind are ignored", OneScene("<bind id=\"w\" value=\"3\" >\n<camera />\n</bind>\n" + camera("w", "w")),
         "time=0;x=3 / time=10;x=3"},
    };
    for (const BindCase& c : cases) {
        // The probes of the round before were deleted with their Show. Left in the list, they
        // would be read through dangling pointers below.
        g_Probes.clear();
        Show show(c.script);
        ASSERT_EQ("", show.Fault()) << c.what;
        std::vector<std::string> nodes;
        for (Probe* probe : g_Probes)
            nodes.push_back(probe->Nodes());
        EXPECT_EQ(c.nodes, Join(nodes, " | ")) << c.what;
    }
}

TEST_F(ScriptParserTest, HandlerAttributesAreNeverEvaluated)
{
    // The same kind of text is used in both places. In the handler attributes "w-b.png" and "w*w"
    // stay as written, though w is bound. In a node "a-b.png" is taken as a subtraction of two
    // words that read as 0, and gives 0.
    Show show(OneScene("<bind id=\"w\" value=\"2\" />\n<image file=\"w-b.png\" blend=\"w*w\" >\n"
                       "<n time=\"0\" curve=\"a-b.png\" />\n<n time=\"1\" curve=\"w\" />\n</image>\n"));
    ASSERT_EQ("", show.Fault());
    EXPECT_EQ("alpha=1;blend=w*w;file=w-b.png", g_Probes[0]->Attributes());
    EXPECT_EQ("curve=0;scale=1+1;time=0;x=0 / curve=2;scale=1+1;time=1;x=0", g_Probes[0]->Nodes());
}

TEST_F(ScriptParserTest, SecondFactoryForANameIsRefused)
{
    Show show(OneScene("<image file=\"a\" >\n<n time=\"0\" />\n<n time=\"1\" />\n</image>\n"));
    try {
        // The refused factory makes another kind of probe than the registered one, so the label
        // checked at the end tells which of them is in use.
        show.AddHandlerFactory("image", new Vq::HandlerFactory<CameraProbe>);
        ADD_FAILURE() << "no fault";
    } catch (const Vq::Exception& e) {
        EXPECT_STREQ("[ScriptParser::AddHandlerFactory]", e.GetFunctionName());
        EXPECT_STREQ("\"image\" already exists.", e.GetMessage());
    }
    // The refusal leaves the interpreter usable: the script still parses, with the first factory.
    ASSERT_EQ("", show.Fault());
    ASSERT_EQ(1u, g_Probes.size());
    EXPECT_EQ("image#1", g_Probes[0]->m_Label);
}

TEST_F(ScriptParserTest, DeletesFactoriesByNameThenScenesThenTheReader)
{
    {
        // The inner block ends the life of the Show before the check, so that its deletions are in
        // g_Events by then.
        Show show(Script("<scene id=\"a\" runtime=\"1\" active=\"1\" >\n"
                         "<zeta >\n<n time=\"0\" />\n<n time=\"1\" />\n</zeta>\n</scene>\n"),
                  false);
        // Registered in an order that is neither by name nor its reverse. By bytes "Mid" comes
        // first, as capitals sort before small letters.
        show.AddHandlerFactory("zeta", new LoggedFactory<CameraProbe>("zeta"));
        show.AddHandlerFactory("alpha", new LoggedFactory<CameraProbe>("alpha"));
        show.AddHandlerFactory("Mid", new LoggedFactory<CameraProbe>("Mid"));
        ASSERT_EQ("", show.Fault());
        // The destructor has to get past an empty entry in the list of scenes as well.
        show.Scenes().push_back(nullptr);
        // Drops the lines from building, so that what remains is from the destructor. Scenes and
        // probes log no deletion and do not appear in the expected list.
        g_Events.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"delete factory Mid", "delete factory alpha", "delete factory zeta",
                                        "delete reader"}),
              g_Events);
}

// Damaged scripts end in a tagged message, never in a crash, a hang or a read outside the
// script's bytes (checked by the sanitizer build).
TEST_F(ScriptParserTest, DamagedScriptsFailCleanly)
{
    // An undamaged script that touches binds, expressions, required attributes and two kinds of
    // effect, so that the edits can hit each of these.
    const std::string original = Script("<scene id=\"s\" runtime=\"1000\" active=\"1\" >\n"
                                        "<bind id=\"w\" value=\"640/2\" />\n"
                                        "<image file=\"a.png\" blend=\"add\" >\n"
                                        "<n time=\"0\" x=\"w\" curve=\"e\" />\n"
                                        "<n time=\"w*2\" x=\"-w\" />\n"
                                        "</image>\n"
                                        "<order B=\"1\" _x=\"2\" a=\"3\" >\n"
                                        "<k time=\"0\" B=\"1\" />\n<k time=\"10\" B=\"2\" />\n"
                                        "</order>\n"
                                        "</scene>\n");
    const char alphabet[] = "<>/\"= -+*w0123456789\n\t";
    // A fixed seed gives the same damaged scripts on every run, so a failure can be repeated.
    // Taking remainders instead of using a library distribution keeps them the same across
    // standard libraries too.
    std::mt19937 random(99);
    int built = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string script = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        // Erasing can use up the whole script, and the remainder by its size would then divide by
        // zero.
        for (int e = 0; e < edits && !script.empty(); ++e) {
            const std::size_t at = random() % script.size();
            switch (random() % 4) {
            // The - 1 leaves out the zero that ends the array. Zero bytes can still come from the
            // last kind of edit, which writes any byte value.
            case 0: script[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            case 1: script.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
            // Removes one to six bytes; near the end of the script erase() takes just what is
            // left.
            case 2: script.erase(at, 1 + random() % 6); break;
            default: script[at] = static_cast<char>(random() % 256); break;
            }
        }
        Show show(script);
        const std::string fault = show.Fault();
        if (fault.empty())
            ++built;
        else {
            ++refused;
            // Each fault has to carry its bracketed tag in front, whichever part of the program
            // raised it.
            EXPECT_EQ('[', fault[0]) << fault;
        }
        g_Probes.clear();
    }
    // Both outcomes have to occur: if all scripts were refused, or none, the edits would be too
    // rough or too mild to reach much of the parser.
    EXPECT_GT(built, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
