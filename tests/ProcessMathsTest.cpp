#include "vq/Exception.h"
#include "vq/script/Map.h"
#include "vq/script/ScriptParser.h"

#include <gtest/gtest.h>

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
