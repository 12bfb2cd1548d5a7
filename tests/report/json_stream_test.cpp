#include "report/json_stream.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace gob::report {
namespace {

// A document written as a stream holds the bytes of the same document dumped whole:
// nesting, empty containers, numbers of both signs, null, and strings with every control
// character, quotes, backslashes, DEL and UTF-8, one of them written in pieces, and a part
// written before by a stream made for its depth.
TEST(JsonStream, WritesTheBytesOfTheWholeDocumentDumped) {
    std::string every;
    for (int c = 0; c < 0x80; ++c) every += static_cast<char>(c);
    every += "\xC3\xA9\xE2\x82\xAC";
    std::ostringstream part;
    {
        BufferedOut out(part);
        JsonStream json(out, DeleteByte::AsItStands, 2);
        json.beginObject();
        json.key("none");
        json.null();
        json.key("list");
        json.beginArray();
        json.value("x");
        json.endArray();
        json.endObject();
    }
    std::ostringstream streamed;
    {
        BufferedOut out(streamed);
        JsonStream json(out);
        json.beginObject();
        json.key("text");
        json.value(every);
        json.key("empty");
        json.beginArray();
        json.endArray();
        json.key("rows");
        json.beginArray();
        for (std::int64_t n : {0, -7, 2147483647}) {
            json.beginObject();
            json.key("n");
            json.value(n);
            json.key("on");
            json.value(n > 0);
            json.key("none");
            json.beginObject();
            json.endObject();
            json.endObject();
        }
        json.value(std::int64_t{5});
        json.beginString();
        json.stringPiece(every.substr(0, 40));
        json.stringPiece(every.substr(40));
        json.endString();
        json.written(part.str());
        json.endArray();
        json.endObject();
        json.finish();
    }
    using Json = nlohmann::ordered_json;
    Json rows = Json::array();
    for (std::int64_t n : {0, -7, 2147483647})
        rows.push_back({{"n", n}, {"on", n > 0}, {"none", Json::object()}});
    rows.push_back(5);
    rows.push_back(every);
    rows.push_back({{"none", nullptr}, {"list", {"x"}}});
    const Json whole = {{"text", every}, {"empty", Json::array()}, {"rows", rows}};
    EXPECT_EQ(streamed.str(), whole.dump(2) + "\n");
}

// Asked to, DEL is escaped as the other control bytes are, in keys and values alike.
TEST(JsonStream, EscapesDeleteWhenAsked) {
    std::ostringstream streamed;
    {
        BufferedOut out(streamed);
        JsonStream json(out, DeleteByte::Escaped);
        json.beginObject();
        json.key("a\x7F");
        json.value("\x7F\x01");
        json.endObject();
        json.finish();
    }
    EXPECT_EQ(streamed.str(), "{\n  \"a\\u007f\": \"\\u007f\\u0001\"\n}\n");
}

}  // namespace
}  // namespace gob::report
