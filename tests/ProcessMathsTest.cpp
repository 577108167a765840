#include "vq/Exception.h"
#include "vq/script/Map.h"
#include "vq/script/ScriptParser.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct MathsCase {
    const char* value;
    std::vector<std::pair<const char*, const char*>> binds;
    const char* result; // null: the value is refused
};

// The result, or "fault: " and the message.
std::string Evaluate(const MathsCase& c)
{
    Vq::ScriptParser parser;
    Vq::Map binds;
    for (const auto& bind : c.binds)
        binds.Insert(bind.first, bind.second);
    try {
        return parser.ProcessMaths(c.value, &binds);
    } catch (const Vq::Exception& e) {
        EXPECT_STREQ("[ScriptParser::ProcessMaths]", e.GetFunctionName());
        return std::string("fault: ") + e.GetMessage();
    }
}

TEST(ProcessMaths, SubstitutesOneBindAndEvaluatesOneOperator)
{
    const MathsCase cases[] = {
        {"x*2", {{"x", "3"}}, "6"},
        {"t+250", {{"t", "1000"}}, "1250"},
        {"-5", {}, "-5"},
        {"-5*2", {}, "-10"},
        {"1e-5", {}, "-4"},
        {"1.5e2", {}, "1.5e2"},
        {"3*-2", {}, "fault: More than one operator used in \"3*-2\"."},
        {"10/4", {}, "2.5"},
        {"10/3", {}, "3.33333"},
        {" 7 - 2 ", {}, "5"},
        {"x+x", {{"x", "2"}}, "2"},
        {"ab*2", {{"a", "1"}, {"ab", "5"}}, "2"},
        {"2*x", {{"x", "-3"}}, "fault: More than one operator used in \"2*x\"."},
        {"data/7.png", {}, "0"},
        {"999999+1", {}, "1e+06"},
        {"5+", {}, "5"},
        // one character: a sign is no operator there
        {"-", {}, "-"},
        {"+", {}, "+"},
        {"7", {}, "7"},
        // the text without operator comes back as written, after substitution only
        {"linear", {{"e", "2"}}, "lin2ar"},
        {"4000", {{"4", "5"}}, "5000"},
        {"0.50", {}, "0.50"},
        {"w/2", {{"w", "320"}}, "160"},
        {"1234560+7", {}, "1.23457e+06"},
        {"1/100000", {}, "1e-05"},
        {"1/10000", {}, "0.0001"},
        {"2px*3", {}, "6"},
        {"x-1", {}, "-1"},
        {"0.1+0.2", {}, "0.3"},
        // single precision: both operands round to 16777216 before they are subtracted
        {"16777217-16777216", {}, "0"},
        // division by zero and values past the float range
        {"1/0", {}, "inf"},
        {"-1/0", {}, "-inf"},
        {"0/0", {}, "nan"},
        {"1e39+0", {}, "inf"},
        {"-1e39+0", {}, "-inf"},
        {"3.4028235e38+0", {}, "3.40282e+38"},
        // the first id in key order that occurs wins; the inserted text is not searched for ids again,
        // but its operators count
        {"B+b", {{"b", "4"}, {"B", "3"}}, "3"},
        {"y*2", {{"x", "y"}, {"y", "x"}}, "0"},
        {"q", {{"q", "1+1"}}, "2"},
        {"1+2*3", {}, "fault: More than one operator used in \"1+2*3\"."},
        {"++1", {}, "1"},
    };
    for (const MathsCase& c : cases)
        EXPECT_EQ(c.result, Evaluate(c)) << c.value;
}

TEST(ProcessMaths, WorksWithoutBindTable)
{
    Vq::ScriptParser parser;
    EXPECT_EQ("4", parser.ProcessMaths("2*2", nullptr));
}

TEST(Calc, CombinesTheAccumulatorWithTheOperand)
{
    Vq::ScriptParser parser;
    EXPECT_EQ(7.5f, parser.Calc("2.5", 5, '+'));
    EXPECT_EQ(2.5f, parser.Calc("2.5", 5, '-'));
    EXPECT_EQ(12.5f, parser.Calc("2.5", 5, '*'));
    EXPECT_EQ(2.0f, parser.Calc("2.5", 5, '/'));
    EXPECT_EQ(5.0f, parser.Calc("2.5", 5, '%'));
    EXPECT_EQ(5.0f, parser.Calc("x", 5, '+'));
    EXPECT_EQ(8.0f, parser.Calc(" 3abc", 5, '+'));
}

} // namespace

namespace {

// The substitution as the rule states it, walking every id: the first id in key order that
// occurs anywhere in the text, replaced at its first occurrence.
std::string SubstituteByWalk(std::string text, const std::map<std::string, std::string>& binds)
{
    for (const auto& [id, value] : binds) {
        const std::size_t at = text.find(id);
        if (at != std::string::npos)
            return text.replace(at, id.size(), value);
    }
    return text;
}

// What ProcessMaths gives by that rule: the substituted text evaluated without binds, a fault
// quoting the value as written.
std::string EvaluateByWalk(const std::string& value, const std::map<std::string, std::string>& binds)
{
    Vq::ScriptParser parser;
    try {
        return parser.ProcessMaths(SubstituteByWalk(value, binds).c_str(), nullptr);
    } catch (const Vq::Exception&) {
        return "fault: More than one operator used in \"" + value + "\".";
    }
}

std::string Evaluate(const std::string& value, const std::map<std::string, std::string>& binds)
{
    Vq::ScriptParser parser;
    Vq::Map table;
    for (const auto& [id, text] : binds)
        table.Insert(id.c_str(), text.c_str());
    try {
        return parser.ProcessMaths(value.c_str(), &table);
    } catch (const Vq::Exception& e) {
        return std::string("fault: ") + e.GetMessage();
    }
}

TEST(ProcessMaths, IdsInsideOneAnotherAndInsideNumbers)
{
    const MathsCase cases[] = {
        // ids that are prefixes, suffixes and middles of one another: the first in key order wins
        {"abc", {{"a", "1"}, {"ab", "2"}, {"abc", "3"}}, "1bc"},
        {"xabc", {{"abc", "3"}, {"bc", "2"}, {"c", "1"}}, "x3"},
        {"cab", {{"ab", "5"}, {"c", "7"}}, "c5"},
        {"ba", {{"a", "1"}, {"b", "2"}}, "b1"},
        {"aa", {{"a", "2"}, {"aa", "1"}}, "2a"},
        {"abab", {{"ab", "x"}, {"b", "y"}}, "xab"},
        // an id longer than the text, or one that only begins like it, is not there
        {"abc", {{"abcd", "1"}}, "abc"},
        {"a", {{"ab", "1"}, {"ac", "2"}}, "a"},
        {"aac", {{"ab", "1"}, {"ac", "2"}}, "a2"},
        // ids inside numbers
        {"12345", {{"2", "y"}, {"34", "x"}}, "1y345"},
        {"4000", {{"00", "1"}}, "410"},
        {"1e-5", {{"e", "0"}}, "5"},
        {"0.5*2", {{".5", "9"}}, "18"},
        {"10/4", {{"/", "*"}}, "40"},
        // the inserted text is not searched again
        {"x", {{"x", "x"}}, "x"},
        {"x", {{"x", "xx"}, {"xx", "1"}}, "xx"},
        // an empty id stands at the start of every text
        {"a", {{"", "7"}, {"a", "1"}}, "7a"},
        // byte order: bytes above 127 sort after every letter
        {"z\xc3\xa9", {{"\xc3\xa9", "1"}, {"z", "2"}}, "2\xc3\xa9"},
        {"\xc3z", {{"\xc3", "1"}, {"z", "2"}}, "\xc3" "2"},
    };
    for (const MathsCase& c : cases)
        EXPECT_EQ(c.result, Evaluate(c)) << c.value;
}

TEST(ProcessMaths, SubstitutesAsTheWalkOverEveryIdDoes)
{
    // Short texts over few bytes, so that ids overlap, nest and repeat in every way.
    const std::string alphabet = "ab1e.-";
    std::mt19937 random(12);
    const auto text = [&](std::size_t shortest, std::size_t longest) {
        std::string out(shortest + random() % (longest - shortest + 1), ' ');
        for (char& c : out)
            c = alphabet[random() % alphabet.size()];
        return out;
    };
    for (int round = 0; round < 10000; ++round) {
        std::map<std::string, std::string> binds;
        // Small tables and large ones, which are searched in different ways.
        const int count = static_cast<int>(round % 2 ? random() % 7 : 20 + random() % 300);
        for (int i = 0; i < count; ++i)
            binds[text(round % 50 ? 1 : 0, 4)] = text(0, 3);
        const std::string value = text(1, 9);
        ASSERT_EQ(EvaluateByWalk(value, binds), Evaluate(value, binds)) << "value " << value << ", round " << round;
    }
}

} // namespace
