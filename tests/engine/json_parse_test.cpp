/*
 * Checks two helpers: ParseJsonText, which either fills the result or reports a fault as file,
 * line, column and reason, and DescribeJson, which renders a value as short text for messages.
 */
#include <gtest/gtest.h>

#include "engine/reflection/json_parse.h"

using namespace engine;
using Json = nlohmann::json;

namespace {

TEST(JsonParseTest, FaultsSayWhereAndWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    for (const Case& c :
         {Case{"{ \"a\": 1,\n  \"b\": }", "f.json:2:8: not valid JSON (syntax error while parsing value"},
          Case{"{ \"a\": [1, 2", "f.json:1:13: not valid JSON (syntax error"},
          Case{"{ \"a\": 1 }\n{", "f.json:2:1: not valid JSON (syntax error while parsing value - unexpected '{'"},
          Case{"{\n \"big\": 1e400 }", "f.json:2:9: not valid JSON (number overflow parsing '1e400')"},
          Case{"", "f.json:1:1: not valid JSON (syntax error"},
          Case{"{\"a\": " + deep + "}", "f.json:1:70: nested deeper than 64 levels"},
          Case{std::string(65, '{'), "f.json:1:65: nested deeper than 64 levels"}}) {
        // Starts non-null, so the null check below proves that a failed parse resets it.
        Json out = 1;
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, "f.json", out, error)) << c.error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_LT(error.size(), 200u);  // never the value itself
        EXPECT_TRUE(out.is_null());
    }
}

TEST(JsonParseTest, SixtyFourLevelsAndBracketsInTextsAreFine) {
    Json out;
    std::string error;
    // 63 arrays plus the object make exactly 64 levels. The brackets inside the string must not
    // count, nor may the escaped quote end the string early.
    std::string text = std::string(63, '[') + "{\"k\": \"[[[[{{{{\\\"]]\"}" + std::string(63, ']');
    ASSERT_TRUE(ParseJsonText(text, "f.json", out, error)) << error;
    Json inner = out;
    for (int i = 0; i < 63; ++i) inner = Json(inner[0]);
    EXPECT_EQ(inner["k"], "[[[[{{{{\"]]");
}

TEST(JsonParseTest, DescriptionsStayShortWhateverTheValue) {
    Json wide = Json::array();
    for (int i = 0; i < 100000; ++i) wide.push_back(i);
    // 37 characters of the value plus three dots make the limit of 40.
    EXPECT_EQ(DescribeJson(wide), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,1...");
    EXPECT_EQ(DescribeJson(Json::parse("[[[[[[1]]]]]]")), "[[[[[...]]]]]");
    EXPECT_EQ(DescribeJson(Json(std::string(1000, 'x'))).size(), 40u);
    EXPECT_EQ(DescribeJson(Json::parse(R"({"a": [1, 2]})")), R"({"a":[1,2]})");
}

}  // namespace
