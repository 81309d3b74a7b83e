// The writer must produce exactly what Json::dump() would, since answers
// written either way are parsed by the same UI code.
#include "api/json_writer.h"

#include <gtest/gtest.h>

namespace studio {
namespace {

TEST(JsonWriter, ValuesMatchDump) {
  const Json cases[] = {
      "plain", "quote \" and backslash \\", "controls \b\f\n\r\t\x01\x1f end", "中文「引号」✦",
      "", 0, -1, 42, 18446744073709551615ull, -0.55, 0.1, 1e300, 3.0, true, false, nullptr,
      Json::array(), Json::object(), Json::parse(R"({"b":[1,{"a":"x\ny"}],"a":null})"),
  };
  for (const Json& v : cases) {
    JsonWriter w;
    w.value(v);
    EXPECT_EQ(w.take(), v.dump()) << v.dump();
  }
}

TEST(JsonWriter, NestedContainersAndSeparators) {
  JsonWriter w;
  w.begin_object()
      .field("id", std::string_view("a\"b"))
      .field("n", 0.3)
      .field("list", Json::array({1, 2}));
  w.key("empty").begin_array().end_array();
  w.key("rows").begin_array();
  for (int i = 0; i < 2; ++i) w.begin_object().field("i", Json(i)).end_object();
  w.end_array().key("raw").raw(R"({"k":[true]})");
  w.end_object();
  EXPECT_EQ(w.take(),
            R"({"id":"a\"b","n":0.3,"list":[1,2],"empty":[],"rows":[{"i":0},{"i":1}],"raw":{"k":[true]}})");
}

}  // namespace
}  // namespace studio
