/*
 * Builds one document per test through chained calls and compares the whole text, so a misplaced
 * comma or a stray space fails like a wrong value.
 */
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra::cli {
namespace {

TEST(JsonWriterTest, NestingAndCommasComeOutRight) {
    JsonWriter json;
    json.BeginObject()
        .Field("a", 1)
        .Key("list")
        .BeginArray()
        .BeginObject()
        .EndObject()
        .Int(-2)
        .Bool(true)
        .Null()
        .BeginArray()
        .EndArray()
        .EndArray()
        .Strings("names", {"x", "y"})
        .Field("empty", "")
        .EndObject();
    EXPECT_EQ(json.Text(), R"({"a":1,"list":[{},-2,true,null,[]],"names":["x","y"],"empty":""})");
}

TEST(JsonWriterTest, TextsAreEscapedAndConvertedFromCp1252) {
    JsonWriter json;
    // The third text is given its length, 4, because a plain literal would end at its zero byte.
    // 0x80 is the euro sign in cp1252, hence the three UTF-8 bytes expected.
    json.BeginArray()
        .String("Usu\xE1rio \"A\"\\B")
        .String("linha 1\r\nlinha 2\ttab")
        .String(std::string("\x01\x1F\x7F\0", 4))
        .String("\x80")
        .EndArray();
    EXPECT_EQ(json.Text(),
              "[\"Usu\xC3\xA1rio \\\"A\\\"\\\\B\",\"linha 1\\r\\nlinha 2\\ttab\","
              "\"\\u0001\\u001f\\u007f\\u0000\",\"\xE2\x82\xAC\"]");
}

}  // namespace
}  // namespace kovra::cli
