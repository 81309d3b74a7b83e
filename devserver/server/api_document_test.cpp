// API.md against the server: every route the server serves is listed in the
// document's tables, and every route listed there is served. Table rows name
// their method and path (paths relative to a section's "All paths … start
// with" line); path parameters compare by position, not by name.
#include "test_backend.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace studio::devserver {
namespace {

// "/a/{x}/b" and "/a/{id}/b" are one route.
std::string shape(const std::string& method, const std::string& path) {
  return method + " " + std::regex_replace(path, std::regex(R"(\{[^}]*\})"), "{}");
}

std::set<std::string> documented_routes(std::istream& doc) {
  static const std::regex base_line(R"(^All paths (?:below )?start with `([^`]+)`)");
  static const std::regex row(
      R"(^\|\s*((?:GET|POST|PUT|PATCH|DELETE)(?:\s*/\s*(?:GET|POST|PUT|PATCH|DELETE))*)\s+(?:`([^`]+)`|\(the base path\)))");
  static const std::regex method_word(R"(GET|POST|PUT|PATCH|DELETE)");
  std::set<std::string> out;
  std::string base;
  for (std::string line; std::getline(doc, line);) {
    std::smatch m;
    if (line.rfind("### ", 0) == 0) base.clear();
    if (std::regex_search(line, m, base_line)) base = m[1];
    if (!std::regex_search(line, m, row)) continue;
    std::string path = m[2].matched ? m[2].str() : "";
    path = path.substr(0, path.find('?'));
    const bool absolute = path.rfind("/api/", 0) == 0 || path.rfind("/test-control/", 0) == 0 ||
                          path.rfind("/releases/", 0) == 0 || path.rfind("/app/", 0) == 0 ||
                          path.rfind("/pay/", 0) == 0;
    if (!absolute) path = base + path;
    const std::string methods = m[1];
    for (std::sregex_iterator it(methods.begin(), methods.end(), method_word), end; it != end; ++it) {
      out.insert(shape(it->str(), path));
    }
  }
  return out;
}

TEST(ApiDocument, ListsExactlyTheRoutesTheServerServes) {
  std::ifstream doc(std::string(STUDIO_SOURCE_DIR) + "/devserver/API.md");
  ASSERT_TRUE(doc.good());
  const std::set<std::string> documented = documented_routes(doc);
  testing::TestBackend server;
  std::set<std::string> served;
  for (const Route& r : server.backend().routes().routes()) served.insert(shape(r.method, r.pattern));

  for (const auto& route : served) EXPECT_TRUE(documented.count(route)) << "served but not in API.md: " << route;
  for (const auto& route : documented) EXPECT_TRUE(served.count(route)) << "in API.md but not served: " << route;
}

}  // namespace
}  // namespace studio::devserver
