// The ground types: errors, in-memory files and the file cache, attribute maps and number
// texts, time ranges, handlers, scenes and factories.

#include "support/MemoryReader.h"

#include "vq/Exception.h"
#include "vq/Factory.h"
#include "vq/Handler.h"
#include "vq/HandlerFactory.h"
#include "vq/Scene.h"
#include "vq/TimeRange.h"
#include "vq/io/MemFile.h"
#include "vq/script/Map.h"
#include "vq/script/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- Exception ---------------------------------------------------------------------------

std::string Shown(const Vq::Exception& e)
{
    // Show prints to standard output, so the capture must be open before the call.
    // GetCapturedStdout ends it and returns the text; googletest allows only one stdout capture at
    // a time, so the two calls have to stay paired.
    testing::internal::CaptureStdout();
    e.Show();
    return testing::internal::GetCapturedStdout();
}

// The separating space is written even when the message is empty, which is why the second row
// expects "[Music::Play] " with a trailing blank before the end of line.
TEST(Exception, ShowWritesTagSpaceMessageAndEndOfLine)
{
    struct Case {
        const char* tag;
        std::string message;
        std::string line;
    } cases[] = {
        {"[ReadXPK::Init]", "Can't open archive ../demo.xpk.", "[ReadXPK::Init] Can't open archive ../demo.xpk.\n"},
        {"[Music::Play]", "", "[Music::Play] \n"},
        {"[A::B]", "two  spaces and \"quotes\"", "[A::B] two  spaces and \"quotes\"\n"},
    };
    for (const Case& c : cases) {
        const Vq::Exception e(c.tag, c.message);
        EXPECT_STREQ(c.tag, e.GetFunctionName());
        EXPECT_EQ(c.message, e.GetMessage());
        EXPECT_EQ(c.line, Shown(e));
    }
}

TEST(Exception, CopyOwnsItsTextsAndRethrowShowsTheSameLine)
{
    // Made on the heap so that it can be destroyed while the copy is still in use.
    Vq::Exception* original = new Vq::Exception("[Image::Load]", "Not a PNG file (a.png).");
    const Vq::Exception copy(*original);
    // Both getters return character pointers, so these two checks compare addresses, not texts: a
    // copy that shared its source's buffers would fail here, before the delete below could leave
    // it dangling.
    EXPECT_NE(original->GetFunctionName(), copy.GetFunctionName());
    EXPECT_NE(original->GetMessage(), copy.GetMessage());
    // Taken before the delete, because the rethrown error is later held against the line the
    // original printed.
    const std::string line = Shown(*original);
    delete original;
    EXPECT_STREQ("[Image::Load]", copy.GetFunctionName());
    EXPECT_STREQ("Not a PNG file (a.png).", copy.GetMessage());

    // A loader passes an error on as a new object built from the caught one's texts.
    try {
        try {
            throw copy;
        } catch (Vq::Exception caught) {
            // The new exception is built while the caught one is still alive, so it has to take
            // its own copy of both texts; the caught object is gone by the time the outer handler
            // shows the line.
            throw Vq::Exception(caught.GetFunctionName(), caught.GetMessage());
        }
    } catch (Vq::Exception rethrown) {
        EXPECT_EQ(line, Shown(rethrown));
    }
}

// ---- MemFile -----------------------------------------------------------------------------

// A file of the ten bytes "0123456789" with its position at start.
std::unique_ptr<Vq::MemFile> TenBytes(int start)
{
    // Exactly ten characters with no terminating zero, so the length passed to MemFile is the only
    // thing that marks the end of the data.
    char* bytes = new char[10];
    memcpy(bytes, "0123456789", 10);
    auto file = std::make_unique<Vq::MemFile>(bytes, 10);
    file->Seek(start, 0);
    return file;
}

// The count is the smaller of n and the bytes left, and a zero or negative n reads nothing. From
// position 8 of 10 a request for 5 gives 2 bytes, "89", and leaves the position at 10. The row
// with INT_MAX at position 9 needs the limit to come from the bytes left, since position plus n
// would overflow an int.
TEST(MemFile, ReadCopiesAtMostTheBytesLeft)
{
    struct Case {
        int start, n;
        int count;
        std::string bytes;
    } cases[] = {
        {8, 5, 2, "89"},    {10, 5, 0, ""}, {0, 0, 0, ""},           {4, -1, 0, ""},
        {4, INT_MIN, 0, ""}, {0, 10, 10, "0123456789"}, {0, 11, 10, "0123456789"},
        {3, 4, 4, "3456"},  {9, INT_MAX, 1, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", n " << c.n);
        auto file = TenBytes(c.start);
        // Longer than the whole file and filled with a marker, so a byte written past the returned
        // count shows up in the comparison below.
        std::string dst(16, '#');
        EXPECT_EQ(c.count, file->Read(dst.data(), c.n));
        EXPECT_EQ(c.bytes + std::string(16 - c.bytes.size(), '#'), dst);
        EXPECT_EQ(c.start + c.count, file->Tell());
        EXPECT_EQ(10, file->GetLength());
        // Reading moves only the position: GetData still points at the first byte of the file, not
        // at the next unread one.
        EXPECT_EQ('0', file->GetData()[0]);
    }
    // A read at the end returns 0 and leaves the position at 10, so a caller can loop until it
    // gets 0.
    auto file = TenBytes(8);
    char dst[8];
    EXPECT_EQ(2, file->Read(dst, 5));
    EXPECT_EQ(0, file->Read(dst, 5));
    EXPECT_EQ(10, file->Tell());
}

// Whence 0 counts from the start, 1 from the current position and 2 from the end; another value,
// such as 7 or -1, leaves the position alone. The result is clamped to 0..10: from 8, an offset of
// 4 with whence 1 would be 12 and becomes 10, and from 5, an offset of -6 would be -1 and becomes
// 0. The INT_MAX and INT_MIN rows demand the same clamping where a plain int sum would overflow.
TEST(MemFile, SeekIsBroughtIntoTheFile)
{
    struct Case {
        int start, offset;
        signed char whence;
        int position;
    } cases[] = {
        {8, -5, 0, 0},       {8, 3, 2, 10},       {8, -1, 2, 9},      {8, 4, 1, 10},
        {8, 4, 7, 8},        {8, 4, -1, 8},       {8, 3, 0, 3},       {8, 11, 0, 10},
        {5, -6, 1, 0},       {5, -2, 1, 3},       {5, -20, 2, 0},     {5, 0, 2, 10},
        {5, INT_MAX, 1, 10}, {5, INT_MIN, 2, 0},  {5, INT_MAX, 2, 10}, {5, INT_MIN, 1, 0},
    };
    for (const Case& c : cases) {
        // The cast makes whence print as a number; a signed char would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "start " << c.start << ", Seek(" << c.offset << ", "
                                        << int(c.whence) << ")");
        auto file = TenBytes(c.start);
        // Stops the row if the starting position is wrong, since the relative seeks would then be
        // judged from a false base.
        ASSERT_EQ(c.start, file->Tell());
        file->Seek(c.offset, c.whence);
        EXPECT_EQ(c.position, file->Tell());
    }
}

TEST(MemFile, EmptyFileReadsNothing)
{
    // An array of length zero still has a non-null address, but no byte of it may be read. With
    // length 0 the lower and upper bounds of a seek are both 0, so both seeks below end there.
    Vq::MemFile file(new char[0], 0);
    char dst[4];
    EXPECT_EQ(0, file.Read(dst, 4));
    file.Seek(3, 0);
    EXPECT_EQ(0, file.Tell());
    file.Seek(-3, 2);
    EXPECT_EQ(0, file.Tell());
}

// ---- DataReader file cache ---------------------------------------------------------------

TEST(DataReader, GetFileSharesOneFileAndOnePosition)
{
    VqTest::MemoryReader reader({{"demo.xml", "<demo/>"}, {"song.xm", "xm"}});
    reader.Init();
    Vq::MemFile* first = reader.GetFile("demo.xml");
    Vq::MemFile* second = reader.GetFile("demo.xml");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    // Two requests for one name cost one read: the second is answered from the cache with the same
    // object.
    EXPECT_EQ(1, reader.Reads());

    char dst[3];
    EXPECT_EQ(3, first->Read(dst, 3));
    // Asking for a cached file does not rewind it. The three bytes read through the first pointer
    // are seen by the next caller, who must seek to 0 to read from the beginning.
    EXPECT_EQ(3, reader.GetFile("demo.xml")->Tell());
    EXPECT_EQ(first->GetData(), second->GetData());

    Vq::MemFile* other = reader.GetFile("song.xm");
    EXPECT_NE(first, other);
    EXPECT_EQ(0, other->Tell());
    EXPECT_EQ(2, reader.Reads());
}

TEST(DataReader, FailedReadIsTriedAgainOnTheNextRequest)
{
    VqTest::MemoryReader reader;
    // A failure leaves nothing in the cache, so each request goes back to the reader, and Reads
    // counts the failed attempts too: 1, 2, 3.
    for (int i = 1; i <= 3; ++i) {
        try {
            reader.GetFile("late.png");
            ADD_FAILURE() << "GetFile of a missing name returned";
        } catch (Vq::Exception e) {
            EXPECT_STREQ("[MemoryReader::Read]", e.GetFunctionName());
            EXPECT_STREQ("Could not find late.png.", e.GetMessage());
        }
        EXPECT_EQ(i, reader.Reads());
    }
    // Once the name exists, the fourth attempt succeeds and is cached, so the request after it
    // leaves the count at 4.
    reader.Add("late.png", "png");
    Vq::MemFile* file = reader.GetFile("late.png");
    ASSERT_NE(nullptr, file);
    // The string is built with an explicit length because the file's data need not end in a zero
    // byte.
    EXPECT_EQ(std::string("png"), std::string(file->GetData(), file->GetLength()));
    EXPECT_EQ(4, reader.Reads());
    EXPECT_EQ(file, reader.GetFile("late.png"));
    EXPECT_EQ(4, reader.Reads());
}

// ---- Map -----------------------------------------------------------------------------------

TEST(Map, KeysComeOutInByteOrder)
{
    Vq::Map map;
    for (const char* key : {"b", "ab", "a", "B", "_x"})
        map.Insert(key, key);
    // In ASCII 'B' is 0x42, '_' is 0x5F and 'a' is 0x61, so capitals come before the underscore
    // and both before small letters. A key that is the beginning of another, as "a" is of "ab",
    // comes first.
    EXPECT_EQ((std::vector<std::string>{"B", "_x", "a", "ab", "b"}), map.GetList());

    // Bytes above 0x7F count as unsigned: after every ASCII key.
    Vq::Map high;
    // As a signed char 0xC3 would be negative and sort before "0". The empty key is accepted as
    // well and comes before the others.
    for (const char* key : {"\xC3\xA9", "z", "Z", "0", ""})
        high.Insert(key, "v");
    EXPECT_EQ((std::vector<std::string>{"", "0", "Z", "z", "\xC3\xA9"}), high.GetList());
}

TEST(Map, InsertGetClear)
{
    Vq::Map map;
    map.Insert("x", "1");
    // A second insert under the same key replaces the value and adds no second entry.
    map.Insert("x", "2");
    EXPECT_STREQ("2", map.Get("x"));
    EXPECT_EQ((std::vector<std::string>{"x"}), map.GetList());

    map.Insert("empty", "");
    EXPECT_STREQ("", map.Get("empty"));
    // Get is not a pure lookup: asking for an absent key returns an empty text and also enters the
    // key, which is why "missing" stands in the list below. The returned text alone does not tell
    // an absent key from an empty value.
    EXPECT_STREQ("", map.Get("missing"));
    EXPECT_EQ((std::vector<std::string>{"empty", "missing", "x"}), map.GetList());

    map.Clear();
    EXPECT_TRUE(map.GetList().empty());
}

TEST(Map, CloneIsIndependent)
{
    Vq::Map empty;
    Vq::Map* emptyClone = empty.Clone();
    ASSERT_NE(&empty, emptyClone);
    EXPECT_TRUE(emptyClone->GetList().empty());
    emptyClone->Insert("k", "v");
    EXPECT_TRUE(empty.GetList().empty());
    // The caller owns a clone and has to delete it.
    delete emptyClone;

    Vq::Map source;
    source.Insert("time", "required");
    source.Insert("x", "0.5");
    Vq::Map* clone = source.Clone();
    EXPECT_EQ(source.GetList(), clone->GetList());
    EXPECT_STREQ("required", clone->Get("time"));
    // One side is changed under "x" and the other under "time", so that sharing in either
    // direction would show.
    clone->Insert("x", "7");
    source.Insert("time", "0");
    EXPECT_STREQ("0.5", source.Get("x"));
    EXPECT_STREQ("required", clone->Get("time"));
    delete clone;
}

// ---- Number texts --------------------------------------------------------------------------

TEST(NumberText, FtoaWritesSixSignificantDigits)
{
    // The texts follow the rules of printf's %g: six significant digits, trailing zeros dropped,
    // and an exponent when it is below -4 or at least 6. So 0.0001 stays plain but 0.00001 becomes
    // "1e-05", and 999999.5 rounds up to a seventh digit and turns into "1e+06". Negative zero
    // keeps its sign, while a NaN loses it.
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {2.5f, "2.5"},
        {1.0f / 3.0f, "0.333333"},
        {-0.5f, "-0.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {100000.0f, "100000"},
        {123456.7f, "123457"},
        {999999.5f, "1e+06"},
        {1000000.0f, "1e+06"},
        {1234567.0f, "1.23457e+06"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {0.1f, "0.1"},
        {10.0f / 3.0f, "3.33333"},
        {320.0f, "320"},
        {-1e-20f, "-1e-20"},
        {3.4e38f, "3.4e+38"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {std::copysign(std::numeric_limits<float>::quiet_NaN(), -1.0f), "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Vq::ftoa(c.value)) << "expected " << c.text;

    // Zero divided by zero, as the value arithmetic computes it at run time.
    volatile float zero = 0.0f;
    // The volatile operand stops the compiler from folding the division. On x86 the NaN made at
    // run time has its sign bit set, so this checks that the sign is dropped for a computed NaN as
    // well.
    EXPECT_EQ("nan", Vq::ftoa(zero / zero));
    EXPECT_EQ("inf", Vq::ftoa(1.0f / zero));
}

TEST(NumberText, ItoaWritesPlainDecimal)
{
    // INT_MIN is the edge case: its magnitude, 2147483648, does not fit an int, so negating the
    // value first would overflow.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {17, "17"}, {-42, "-42"}, {1000000, "1000000"},
        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(text, Vq::itoa(value));
}

// ---- Time ranges, handlers, scenes, factories ----------------------------------------------

TEST(TimeRange, BothEndsAreInside)
{
    // A time is inside when start <= t and t <= end. In the range 10..5 no time meets both
    // conditions, so a reversed range is empty rather than swapped. The LONG_MIN..LONG_MAX rows
    // would break a test based on end minus start, which overflows.
    struct Case {
        long start, end, t;
        bool active;
    } cases[] = {
        {500, 2000, 499, false}, {500, 2000, 500, true},   {500, 2000, 1200, true},
        {500, 2000, 2000, true}, {500, 2000, 2001, false}, {0, 0, 0, true},
        {0, 0, -1, false},       {-100, -50, -75, true},   {-100, -50, 0, false},
        {10, 5, 5, false},       {10, 5, 7, false},        {10, 5, 10, false},
        {LONG_MIN, LONG_MAX, LONG_MIN, true},              {LONG_MIN, LONG_MAX, LONG_MAX, true},
    };
    for (const Case& c : cases) {
        Vq::TimeRange range;
        range.SetRange(c.start, c.end);
        EXPECT_EQ(c.active, range.IsActive(c.t)) << c.start << ".." << c.end << " at " << c.t;
    }
}

// A handler that writes what is done to it into a shared log.
class LogHandler : public Vq::Handler {
public:
    // Both parameters have defaults so that the factory can make this class without arguments.
    // With a null log the calls are simply not recorded.
    explicit LogHandler(std::string name = "h", std::vector<std::string>* log = nullptr)
        : m_Name(std::move(name)), m_pLog(log)
    {
        // These fill the node template that CreateNodeAttr copies, so they must be in place before
        // the first node is made.
        m_pNodeAttr->Insert("time", "required");
        m_pNodeAttr->Insert("x", "1");
        m_pHandlerAttr->Insert("file", "required");
    }

    void Draw(long t) override { Log("Draw " + std::to_string(t)); }
    void Reset() override { Log("Reset"); }
    void CacheData() override
    {
        // Logged before the throw, so that the failing call itself appears in the log.
        Log("CacheData");
        if (m_Name == "fails")
            throw Vq::Exception("[LogHandler::CacheData]", "failed");
    }
    void LoadData() override { Log("LoadData"); }
    // SetupRange derives the range from the nodes' "time" values, so the nodes have to be created
    // and filled before Init is called.
    void Init() override { SetupRange(); }

    Vq::Map* Template() { return m_pNodeAttr; }
    const std::vector<Vq::Map*>& Nodes() const { return m_NodeAttrs; }
    long Start() const { return m_Start; }
    long End() const { return m_End; }
    bool Holds(Vq::DataReader* r, Vq::TextureLoader* t, Vq::ModelLoader* m) const
    {
        return m_pReader == r && m_pTextureLoader == t && m_pModelLoader == m;
    }

private:
    void Log(const std::string& what)
    {
        if (m_pLog)
            m_pLog->push_back(m_Name + " " + what);
    }

    std::string m_Name;
    std::vector<std::string>* m_pLog;
};

TEST(Handler, CreateNodeAttrAppendsIndependentCopiesOfTheTemplate)
{
    LogHandler handler;
    EXPECT_EQ(handler.GetHandlerAttr(), handler.GetHandlerAttr());
    EXPECT_STREQ("required", handler.GetHandlerAttr()->Get("file"));

    Vq::Map* first = handler.CreateNodeAttr();
    Vq::Map* second = handler.CreateNodeAttr();
    ASSERT_NE(first, second);
    ASSERT_NE(handler.Template(), first);
    // The handler keeps the very maps it hands out, in the order they were created, so values
    // filled in by the caller are what the handler sees later.
    EXPECT_EQ((std::vector<Vq::Map*>{first, second}), handler.Nodes());
    for (Vq::Map* node : {first, second}) {
        EXPECT_EQ((std::vector<std::string>{"time", "x"}), node->GetList());
        EXPECT_STREQ("required", node->Get("time"));
        EXPECT_STREQ("1", node->Get("x"));
    }

    // Overwrites two values and adds a key, to show that neither the other node nor the template
    // changes.
    first->Insert("time", "0");
    first->Insert("x", "5");
    first->Insert("extra", "e");
    EXPECT_STREQ("required", second->Get("time"));
    EXPECT_STREQ("1", second->Get("x"));
    EXPECT_EQ((std::vector<std::string>{"time", "x"}), handler.Template()->GetList());
    EXPECT_STREQ("1", handler.Template()->Get("x"));

    // A later copy is made from the template, not from a filled node.
    Vq::Map* third = handler.CreateNodeAttr();
    EXPECT_STREQ("required", third->Get("time"));
    EXPECT_EQ(3u, handler.Nodes().size());
    EXPECT_EQ(third, handler.Nodes().back());
}

TEST(Handler, SetupRangeSpansFirstToLastNode)
{
    // The start is the first node's time and the end the last node's, each read by atol. The 9999
    // between 100 and 300 is ignored, so nodes have to be given in time order for the range to
    // cover them. Text without a leading number counts as 0, and "2.9" is cut to 2.
    struct Case {
        std::vector<const char*> times;
        long start, end;
    } cases[] = {
        {{"0", "1000", "2500"}, 0, 2500},
        {{"500", "2000"}, 500, 2000},
        {{"700"}, 700, 700},
        {{"100", "9999", "300"}, 100, 300}, // only the first and the last count
        {{"12ms", "  40"}, 12, 40},          // atol: leading number, leading blanks
        {{"abc", "2.9"}, 0, 2},
        {{"-5", "3"}, -5, 3},
    };
    for (const Case& c : cases) {
        LogHandler handler;
        // Replaces the "required" that each new node takes over from the template.
        for (const char* time : c.times)
            handler.CreateNodeAttr()->Insert("time", time);
        handler.Init();
        EXPECT_EQ(c.start, handler.Start()) << c.times.front();
        EXPECT_EQ(c.end, handler.End()) << c.times.back();
    }
}

// Scene of handlers named h0, h1, ... with the given ranges, logging into log.
struct SceneFixture {
    explicit SceneFixture(const std::vector<std::pair<long, long>>& ranges, const char* failing = nullptr)
    {
        for (size_t i = 0; i < ranges.size(); ++i) {
            // A given failing name goes to the second handler only, which leaves one handler
            // before it and others after it to show where a walk stops.
            const std::string name = failing && i == 1 ? failing : "h" + std::to_string(i);
            handlers.push_back(std::make_unique<LogHandler>(name, &log));
            handlers.back()->SetRange(ranges[i].first, ranges[i].second);
            // The scene gets a plain pointer while the fixture keeps ownership. Growth of the
            // vector moves only the unique_ptrs, not the handlers, so the pointers the scene
            // already has stay valid.
            scene.AddHandler(handlers.back().get());
        }
    }
    // Empties the log as it returns it, so each check sees only the calls made since the previous
    // one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // Members are destroyed in reverse order: the scene goes first, then the handlers it points
    // to, and last the log they write into. Keep this order of declaration.
    std::vector<std::string> log;
    std::vector<std::unique_ptr<LogHandler>> handlers;
    Vq::Scene scene;
};

TEST(Scene, DrawsTheHandlersWhoseRangeHoldsTInListOrder)
{
    // Overlapping ranges with a gap after 100. At 60 the second handler is still drawn because its
    // end is inclusive, at 61 it drops out, and at 150 no handler is drawn.
    SceneFixture f({{0, 100}, {50, 60}, {0, 100}, {200, 300}});
    struct Case {
        long t;
        std::vector<std::string> drawn;
    } cases[] = {
        {55, {"h0 Draw 55", "h1 Draw 55", "h2 Draw 55"}},
        {50, {"h0 Draw 50", "h1 Draw 50", "h2 Draw 50"}},
        {60, {"h0 Draw 60", "h1 Draw 60", "h2 Draw 60"}},
        {61, {"h0 Draw 61", "h2 Draw 61"}},
        {100, {"h0 Draw 100", "h2 Draw 100"}},
        {150, {}},
        {200, {"h3 Draw 200"}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        f.scene.Draw(c.t);
        EXPECT_EQ(c.drawn, f.Take()) << "t = " << c.t;
    }
}

TEST(Scene, PassesTheLifeCycleToEveryHandlerOfAnInactiveScene)
{
    SceneFixture f({{500, 600}, {0, 10}});
    f.scene.SetID("intro");
    f.scene.SetActive(false);
    f.scene.SetRange(0, 5000);
    // The active flag and the time range are independent: the scene is switched off, yet IsActive
    // still answers from the range 0..5000 alone.
    EXPECT_FALSE(f.scene.GetActive());
    EXPECT_TRUE(f.scene.IsActive(5000));
    EXPECT_FALSE(f.scene.IsActive(5001));

    // Made-up addresses that must not be dereferenced. They serve only to be told apart, which
    // works because SetResources just hands the pointers on and LogHandler does no more than
    // compare them.
    auto* reader = reinterpret_cast<Vq::DataReader*>(0x10);
    auto* textures = reinterpret_cast<Vq::TextureLoader*>(0x20);
    auto* models = reinterpret_cast<Vq::ModelLoader*>(0x30);
    EXPECT_TRUE(f.handlers[0]->Holds(nullptr, nullptr, nullptr));
    f.scene.SetResources(reader, textures, models);
    for (const auto& h : f.handlers)
        EXPECT_TRUE(h->Holds(reader, textures, models));

    // Neither the inactive flag nor the handlers' differing ranges filter these calls. Each one
    // walks the whole list before the next begins, so both handlers have cached before the first
    // one loads.
    f.scene.CacheData();
    f.scene.LoadData();
    f.scene.Reset();
    EXPECT_EQ((std::vector<std::string>{"h0 CacheData", "h1 CacheData", "h0 LoadData", "h1 LoadData",
                                        "h0 Reset", "h1 Reset"}),
              f.Take());
    f.scene.SetActive(true);
    EXPECT_TRUE(f.scene.GetActive());

    // A scene without handlers must accept the same calls; it is enough that they return.
    Vq::Scene empty;
    empty.CacheData();
    empty.LoadData();
    empty.Reset();
    empty.Draw(0);
}

TEST(Scene, AnErrorOfOneHandlerStopsTheWalk)
{
    // The second of three handlers throws. The scene lets the exception through, so the third
    // handler's CacheData is not called and the log ends at the failing one.
    SceneFixture f({{0, 1}, {0, 1}, {0, 1}}, "fails");
    try {
        f.scene.CacheData();
        ADD_FAILURE() << "CacheData returned";
    } catch (Vq::Exception e) {
        EXPECT_STREQ("[LogHandler::CacheData]", e.GetFunctionName());
    }
    EXPECT_EQ((std::vector<std::string>{"h0 CacheData", "fails CacheData"}), f.Take());
}

class ThrowingHandler : public LogHandler {
public:
    // The LogHandler base is complete when this body throws, so the language destroys it and the
    // new expression releases the memory.
    ThrowingHandler() { throw Vq::Exception("[ThrowingHandler::ThrowingHandler]", "no"); }
};

TEST(HandlerFactory, CreateMakesANewHandlerOfItsClass)
{
    // Factory and handlers are held and deleted through their base types, which is well defined
    // only as long as those bases have virtual destructors.
    std::unique_ptr<Vq::Factory<Vq::Handler>> factory(new Vq::HandlerFactory<LogHandler>);
    std::unique_ptr<Vq::Handler> a(factory->Create());
    std::unique_ptr<Vq::Handler> b(factory->Create());
    ASSERT_NE(nullptr, dynamic_cast<LogHandler*>(a.get()));
    EXPECT_NE(a.get(), b.get());
    EXPECT_STREQ("required", a->GetHandlerAttr()->Get("file"));
    // Handlers from one factory have separate attribute maps, so filling in one does not affect
    // the next.
    EXPECT_NE(a->GetHandlerAttr(), b->GetHandlerAttr());

    // A constructor that throws: the exception passes on and nothing is left behind.
    std::unique_ptr<Vq::Factory<Vq::Handler>> throwing(new Vq::HandlerFactory<ThrowingHandler>);
    try {
        throwing->Create();
        ADD_FAILURE() << "Create returned";
    } catch (Vq::Exception e) {
        EXPECT_STREQ("[ThrowingHandler::ThrowingHandler]", e.GetFunctionName());
    }
}

} // namespace
