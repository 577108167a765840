/*
 * Runs whole documents through Vq::XMLParser and compares the outcome as plain text. A successful
 * parse is flattened by Dump into names and row numbers, a failed one by Fault into the
 * exception's tag and message, so a table row needs just an input and an expected string. Each
 * document is first copied into a Bytes block that stays alive during the parse, and each one gets
 * a new parser, so no state passes between rows. The later tests cover one element without a
 * parser, very deep nesting, and thousands of randomly damaged documents.
 */
#include "vq/Exception.h"
#include "vq/script/XMLElement.h"
#include "vq/script/XMLParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kHeader = "<?xml version=\"1.0\"?>\n";

// The document in a heap block of exactly its length, with no terminating zero, so that the
// sanitizer build catches any read past its end.
struct Bytes {
    // An empty text is fine: new char[0] gives a valid pointer, and the parser is handed length 0.
    explicit Bytes(const std::string& text) : data(new char[text.size()]), length(text.size())
    {
        std::copy(text.begin(), text.end(), data.get());
    }
    std::unique_ptr<char[]> data;
    long length;
};

// name@row, children in brackets: "a@2[b@3,c@4]".
std::string Dump(const Vq::XMLElement* element)
{
    // Recurses once per nesting level, so stack use grows with the depth of the tree;
    // SurvivesDeepNesting walks its tree with a loop instead.
    std::string out = std::string(element->GetValue()) + "@" + std::to_string(element->GetRow());
    const std::vector<Vq::XMLElement*> children = element->GetChildElements();
    if (!children.empty()) {
        out += "[";
        for (std::size_t i = 0; i < children.size(); ++i)
            out += (i ? "," : "") + Dump(children[i]);
        out += "]";
    }
    return out;
}

// "tag message" of the fault, or "" when the document parses.
std::string Fault(const std::string& document)
{
    const Bytes bytes(document);
    Vq::XMLParser parser;
    // Just Vq::Exception is turned into text. An exception of another type leaves this function
    // and fails the calling test.
    try {
        parser.Parse(bytes.data.get(), bytes.length);
    } catch (const Vq::Exception& e) {
        // The joining space keeps a fault from ever equalling the "" that stands for success.
        return std::string(e.GetFunctionName()) + " " + e.GetMessage();
    }
    return "";
}

struct TreeCase {
    const char* what;
    std::string document;
    const char* tree;
};

TEST(XMLParser, ReadsTheDialect)
{
    const TreeCase cases[] = {
        {"one empty root", kHeader + "<a />\n", "a@2"},
        {"header marker anywhere on line 1", "junk <? junk\n<a />\n", "a@2"},
        {"an element on the header line is not seen", "<?xml?><x />\n<a />\n", "a@2"},
        {"carriage returns before line feeds", "<?xml?>\r\n<a >\r\n<b />\r\n</a>\r\n", "a@2[b@3]"},
        {"blank lines and indentation", kHeader + "\n \t\n\t<a >\n\n\t\t<b />\n \r\n\t</a>\n", "a@4[b@6]"},
        {"bytes before the tag are ignored", kHeader + "junk<a >\nxx<b />\n</a>\n", "a@2[b@3]"},
        {"nested elements in document order",
         kHeader + "<a >\n<b >\n<c />\n<d />\n</b>\n<e />\n</a>\n", "a@2[b@3[c@4,d@5],e@7]"},
        {"an empty name", kHeader + "< x=\"1\" />\n", "@2"},
        {"a tab is part of the name", kHeader + "<a\tb />\n", "a\tb@2"},
        {"any closing line closes", kHeader + "<a >\n<b />\n</wrong>\n", "a@2[b@3]"},
        {"</ anywhere on the line closes", kHeader + "<a >\n<b />\nx </y\n", "a@2[b@3]"},
        {"a child line with </ closes the parent and makes no child",
         kHeader + "<a >\n<b ></b>\n<c />\n</a>\n", "a@2"},
        {"the root's own closing tag is overlooked", kHeader + "<a ></a>\n<b />\n</a>\n", "a@2[b@3]"},
        {"/> anywhere on the start line", kHeader + "<a x=\"1\" > trailing />\n", "a@2"},
        {"/> before the tag", kHeader + "/> <a >\n", "a@2"},
        {"nothing after a /> root is read", kHeader + "<a />\n<!-- never closed\n", "a@2"},
        {"nothing after the root's closing line is read", kHeader + "<a >\n</a> junk\nno tag here\n", "a@2"},
        {"one-line comments are dropped", kHeader + "<!-- c -->\n<a >\n<!-- c -->\n<b />\n</a>\n", "a@3[b@5]"},
        {"an element sharing a line with a comment is dropped",
         kHeader + "<a >\n<b /> <!-- note -->\n<!-- note --> <c />\n<d />\n</a>\n", "a@2[d@5]"},
        {"comment markers in either order", kHeader + "<a >\n--> <b /> <!--\n<c />\n</a>\n", "a@2[c@4]"},
        {"lines of a comment are dropped",
         kHeader + "<a >\n<!-- from here\n<b />\n</a>\nto here -->\n<c />\n</a>\n", "a@2[c@7]"},
        {"comments do not nest",
         kHeader + "<a >\n<!--\n<!--\n-->\n<b />\n-->\n</a>\n", "a@2[b@6]"},
        {"a stray comment end is dropped", kHeader + "-->\n<a >\n-->\n<b />\n</a>\n", "a@3[b@5]"},
        {"an escaped line feed does not start a line", kHeader + "<a x=\"1\\n2\" >\n<b />\n</a>\n", "a@2[b@3]"},
        {"a final line without line feed is ignored", kHeader + "<a />\n<b >", "a@2"},
    };
    for (const TreeCase& c : cases) {
        const Bytes bytes(c.document);
        Vq::XMLParser parser;
        // Caught inside the loop so that an unexpected fault is reported with its case and the
        // remaining cases still run.
        try {
            EXPECT_EQ(c.tree, Dump(parser.Parse(bytes.data.get(), bytes.length))) << c.what;
        } catch (const Vq::Exception& e) {
            ADD_FAILURE() << c.what << ": " << e.GetFunctionName() << " " << e.GetMessage();
        }
    }
}

struct AttributeCase {
    const char* tag; // the root's start line, without its line feed
    // Names are looked up exactly as written here, spaces and tabs included: "x " and "x" are two
    // different names.
    std::vector<std::pair<const char*, const char*>> expected; // name, text (null: none)
};

TEST(XMLParser, ScansAttributesLikeTheScriptsExpect)
{
    // With x="" y="2" the quote right after the opening one is taken as text, so the text of x
    // runs on to the quote before the 2 and is `" y=`; y is then not found. A backslash followed
    // by n in the document becomes one line feed, so "1\\n2" reads as 1, line feed, 2. With two
    // backslashes before the n, the first is kept and the second forms the line feed.
    const AttributeCase cases[] = {
        {"<a x=\"1\" y=\"2\"/>", {{"x", "1"}, {"y", "2"}}},
        {"<a x=\"1\"y=\"2\" />", {{"x", "1"}, {"y", "2"}}},
        {"<a    x=\"1\"    y=\"2\"    />", {{"x", "1"}, {"y", "2"}}},
        {"<a x = \"1\" />", {{"x ", "1"}, {"x", nullptr}}},
        {"<a x=\"\" y=\"2\" />", {{"x", "\" y="}, {"y", nullptr}}},
        {"<a x=\"\" />", {{"x", nullptr}}},
        {"<a y=\"2\" x=3 />", {{"y", "2"}, {"x", nullptr}}},
        {"<a x=3 y=\"2\" />", {{"x", "2"}, {"y", nullptr}}},
        {"<a x=\"1\" x=\"2\" />", {{"x", "2"}}},
        {"<a x=\"1 y=\"2\" />", {{"x", "1 y="}, {"y", nullptr}}},
        {"<a \tx=\"1\" />", {{"\tx", "1"}, {"x", nullptr}}},
        {"<a x=\"1\"\ty=\"2\" />", {{"x", "1"}, {"\ty", "2"}, {"y", nullptr}}},
        {"<a x='1' y=\"2\" />", {{"x", "2"}, {"y", nullptr}}},
        {"<a x=\"p>q\" y=\"2\" />", {{"x", nullptr}, {"y", nullptr}}},
        {"<a x=\"1\\n2\" />", {{"x", "1\n2"}}},
        {"<a x=\"1\\\\n2\" />", {{"x", "1\\\n2"}}},
        {"<a x=\"\\\\\" />", {{"x", "\\\\"}}},
        {"<a x=\"1\" \" />", {{"x", "1"}}},
        {"<a x=\"1\"=\"2\" />", {{"x", "1"}}},
        {"<a =\"1\" />", {{"=\"1\" /", nullptr}, {"", nullptr}}},
    };
    for (const AttributeCase& c : cases) {
        // Each tag in the table closes itself with />, so header, tag and one line feed make a
        // complete document.
        const Bytes bytes(kHeader + c.tag + "\n");
        Vq::XMLParser parser;
        // Declared outside the try block because the lookups come after it. The pointer is used
        // just while parser is in scope and is not deleted here.
        Vq::XMLElement* root = nullptr;
        try {
            root = parser.Parse(bytes.data.get(), bytes.length);
        } catch (const Vq::Exception& e) {
            ADD_FAILURE() << c.tag << ": " << e.GetMessage();
            // root is still null here, so the checks below must be skipped.
            continue;
        }
        EXPECT_STREQ("a", root->GetValue()) << c.tag;
        for (const auto& attribute : c.expected) {
            const char* text = root->GetAttribute(attribute.first);
            // Null needs its own branch, as it means the attribute must read as absent. There the
            // message prints text, which happens just when the check fails, and then text is not
            // null.
            if (attribute.second)
                EXPECT_STREQ(attribute.second, text) << c.tag << " [" << attribute.first << "]";
            else
                EXPECT_EQ(nullptr, text) << c.tag << " [" << attribute.first << "] = " << text;
        }
    }
}

struct FaultCase {
    const char* what;
    std::string document;
    const char* fault;
};

TEST(XMLParser, ReportsEachFaultWithItsLine)
{
    // Must stay declared before the table and unchanged: several rows keep a pointer into this
    // string.
    const std::string endOfFile =
        "[XMLParser::FindNextLine] Reached end of file! (</value> is probably missing somewhere...)";
    const FaultCase cases[] = {
        {"empty input", "", "[XMLParser::Parse] No XML header."},
        {"no line feed at all", "<?xml?><a />", "[XMLParser::Parse] No XML header."},
        {"carriage returns alone", "<?xml?>\r<a />\r", "[XMLParser::Parse] No XML header."},
        {"line 1 without marker", "<xml>\n<?xml?>\n<a />\n", "[XMLParser::Parse] No XML header."},
        {"a header and nothing else", kHeader, endOfFile.c_str()},
        {"only blank lines and comments", kHeader + "\n<!-- x -->\n  \n", endOfFile.c_str()},
        {"closing line without its line feed", kHeader + "<a >\n<b />\n</a>", endOfFile.c_str()},
        {"closing line missing", kHeader + "<a >\n<b />\n", endOfFile.c_str()},
        {"closing line inside a comment", kHeader + "<a >\n</a> <!-- end -->\n", endOfFile.c_str()},
        {"unterminated comment",
         kHeader + "<a >\n<b />\n\n\n\n<!-- from line 7\n<c />\n", "[XMLParser::FindNextLine] Unterminated comment started at line 7."},
        {"the latest comment start counts",
         kHeader + "<a >\n\n\n\n\n<!-- line 7\n\n<!-- line 9\n</a>\n",
         "[XMLParser::FindNextLine] Unterminated comment started at line 9."},
        {"a closed comment, then an open one",
         kHeader + "<a >\n<!--\n-->\n<!-- line 5\n", "[XMLParser::FindNextLine] Unterminated comment started at line 5."},
        {"no space after the name", kHeader + "<scene>\n", "[XMLParser::ParseElement] space expected after element value at line 2."},
        {"a tab is no space", kHeader + "<a\tx=\"1\"/>\n", "[XMLParser::ParseElement] space expected after element value at line 2."},
        {"no > after the space", kHeader + "<scene> \n", "[XMLParser::ParseElement] \">\" expected at line 2."},
        {"a child without <", kHeader + "<a >\n<b />\nhello\n</a>\n", "[XMLParser::ParseElement] \"<\" expected at line 4."},
        {"a child without space", kHeader + "<a >\n\n<b/>\n</a>\n", "[XMLParser::ParseElement] space expected after element value at line 4."},
        {"a root line without <", kHeader + "\n root\n", "[XMLParser::ParseElement] \"<\" expected at line 3."},
        {"rows count escaped line feeds once", kHeader + "<a x=\"\\n\\n\" >\n<b>\n", "[XMLParser::ParseElement] space expected after element value at line 3."},
    };
    // A document that parses without a fault yields "", which matches no row, so a missing
    // exception fails too.
    for (const FaultCase& c : cases)
        EXPECT_EQ(c.fault, Fault(c.document)) << c.what;
}

TEST(XMLParser, ChildListIsACopy)
{
    const Bytes bytes(kHeader + "<a >\n<b />\n<c />\n</a>\n");
    Vq::XMLParser parser;
    Vq::XMLElement* root = parser.Parse(bytes.data.get(), bytes.length);
    std::vector<Vq::XMLElement*> children = root->GetChildElements();
    children.clear();
    EXPECT_EQ("a@2[b@3,c@4]", Dump(root));
}

TEST(XMLParser, LastAttributeTextWinsAndEmptyReadsAsAbsent)
{
    Vq::XMLElement element(5);
    element.AddAttribute("x", "1");
    element.AddAttribute("x", "2");
    element.AddAttribute("e", "");
    EXPECT_STREQ("2", element.GetAttribute("x"));
    // An attribute added with empty text reads just like one that was never added, as y below. A
    // caller cannot tell the two apart.
    EXPECT_EQ(nullptr, element.GetAttribute("e"));
    EXPECT_EQ(nullptr, element.GetAttribute("y"));
    EXPECT_EQ(5, element.GetRow());
    // A name that was never set reads as an empty string, not null, so Dump can build a
    // std::string from it.
    EXPECT_STREQ("", element.GetValue());
}

// Nesting as deep as the script has lines neither exhausts the stack while reading nor while
// the tree is deleted; a fault deep inside releases what was read.
TEST(XMLParser, SurvivesDeepNesting)
{
    const int depth = 200000;
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<a >\n";
        close += "</a>\n";
    }
    {
        // The enclosing braces destroy the parser and this copy before the second, failing parse
        // starts.
        const Bytes bytes(kHeader + open + close);
        Vq::XMLParser parser;
        const Vq::XMLElement* element = parser.Parse(bytes.data.get(), bytes.length);
        // Starts at 1 for the root, and each step down to a child adds one, so the count ends at
        // depth.
        int levels = 1;
        // Fetches the children in the condition itself and stops at the first element that has
        // none.
        for (std::vector<Vq::XMLElement*> children; !(children = element->GetChildElements()).empty(); ++levels) {
            ASSERT_EQ(1u, children.size());
            element = children[0];
        }
        EXPECT_EQ(depth, levels);
        EXPECT_EQ(depth + 1, element->GetRow());
    }
    // Without the closing lines the input ends while all 200000 elements are still open.
    EXPECT_EQ(std::string("[XMLParser::FindNextLine] Reached end of file! (</value> is probably missing somewhere...)"),
              Fault(kHeader + open));
}

// Damaged scripts end in one of the reader's messages, never in a crash, a hang or a read
// outside the document (the sanitizer build checks the last).
TEST(XMLParser, DamagedDocumentsFailCleanly)
{
    const std::string original = kHeader +
                                 "<show title=\"t\" music=\"m.xm\" >\n"
                                 "<!-- a comment\n over lines -->\n"
                                 "\t<scene id=\"s\" runtime=\"1000\" active=\"1\" >\n"
                                 "\t\t<image file=\"a.png\" >\n"
                                 "\t\t\t<node time=\"0\" x=\"1\\n\" />\n"
                                 "\t\t\t<node time=\"1000\" />\n"
                                 "\t\t</image>\n"
                                 "\t</scene>\n"
                                 "</show>\n";
    // Mostly characters that the format gives a meaning, so that edits often hit its structure. It
    // has 15 characters; sizeof also counts the terminating zero, hence the - 1 where one is
    // picked.
    const char alphabet[] = "<>/\"= !-?\\n\n\r\tx";
    // The fixed seed gives the same damaged documents on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    int parsed = 0, failed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string document = original;
        const int edits = 1 + static_cast<int>(random() % 6);
        // Earlier edits may have erased everything, and the position below is taken modulo the
        // size, which must not be zero.
        for (int e = 0; e < edits && !document.empty(); ++e) {
            const std::size_t at = random() % document.size();
            switch (random() % 4) {
            case 0: document[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            case 1: document.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
            // May ask for more characters than are left; std::string then erases up to the end.
            case 2: document.erase(at, 1 + random() % 8); break;
            default: document[at] = static_cast<char>(random() % 256); break;
            }
        }
        // Every seventh round also cuts the text short at a random length. The + 1 allows the full
        // length and avoids a division by zero when the document is empty.
        if (round % 7 == 0)
            document.resize(random() % (document.size() + 1));
        const std::string fault = Fault(document);
        if (fault.empty())
            ++parsed;
        else {
            ++failed;
            // A result of 0 means the text begins with the reader's tag, not merely that it
            // contains it.
            EXPECT_EQ(0u, fault.find("[XMLParser::")) << fault;
        }
    }
    // Both outcomes have to occur, otherwise the edits were too weak or too destructive to
    // exercise both paths.
    EXPECT_GT(parsed, 0);
    EXPECT_GT(failed, 0);
}

} // namespace
