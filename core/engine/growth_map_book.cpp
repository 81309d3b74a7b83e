/*
 * Builds the book view of the growth map from the vault's source list. A source is picked only
 * when `multi_track` is set, and it is the first entry that is an object with a non-empty text id.
 * `chapters_with_nodes` makes one group per valid chapter, sends each valid compiled node to the
 * first group whose id matches its `chapterId` (or else to a trailing unplaced group), and drops
 * groups left empty. `node_view` copies four text fields per node. The node count is summed
 * through a reference while grouping, so placed and unplaced nodes both count.
 */
#include "engine/growth_map_book.h"

#include <string>
#include <vector>

namespace studio::discover {

namespace {

// A non-array list yields null here, which makes the whole view unavailable.
const Json* first_usable_source(const Json& sources) {
  if (!sources.is_array()) return nullptr;
  for (const Json& s : sources) {
    if (s.is_object() && is_text(member(s, "id")) && !s["id"].get_ref<const std::string&>().empty()) return &s;
  }
  return nullptr;
}

Json node_view(const Json& node) {
  Json out = Json::object();
  out["id"] = string_or(node, "id");
  out["title"] = string_or(node, "title");
  out["summary"] = string_or(node, "summary");
  out["sourceSpan"] = string_or(node, "sourceSpan");
  return out;
}

Json chapter_group(std::string id, std::string title, std::string page_range) {
  Json out = Json::object();
  out["id"] = std::move(id);
  out["title"] = std::move(title);
  out["pageRange"] = std::move(page_range);
  out["nodes"] = Json::array();
  return out;
}

// Compiled nodes under their chapters, in the source's chapter order.
Json chapters_with_nodes(const Json& source, int& node_count) {
  // Duplicate chapter ids each get a group, but the break below sends every node only to the first
  // of them.
  std::vector<Json> groups;
  for (const Json& c : array_or_empty(source, "chapters")) {
    if (!c.is_object() || !is_text(member(c, "id"))) continue;
    groups.push_back(chapter_group(string_or(c, "id"), string_or(c, "title"), string_or(c, "pageRange")));
  }
  Json unplaced = chapter_group("", "", "");
  for (const Json& n : array_or_empty(source, "compiledNodes")) {
    if (!n.is_object() || !is_text(member(n, "id"))) continue;
    const std::string chapter = string_or(n, "chapterId");
    Json* home = &unplaced;
    for (Json& g : groups) {
      if (g["id"].get_ref<const std::string&>() == chapter) {
        home = &g;
        break;
      }
    }
    (*home)["nodes"].push_back(node_view(n));
    ++node_count;
  }
  Json out = Json::array();
  for (Json& g : groups) {
    if (!g["nodes"].empty()) out.push_back(std::move(g));
  }
  if (!unplaced["nodes"].empty()) out.push_back(std::move(unplaced));
  return out;
}

}  // namespace

Json growth_map_book_view(const Json& sources, bool multi_track) {
  Json out = Json::object();
  const Json* source = multi_track ? first_usable_source(sources) : nullptr;
  out["available"] = source != nullptr;
  if (source == nullptr) {
    out["source"] = nullptr;
    return out;
  }
  // Stays zero until `chapters_with_nodes` adds one for each valid node it groups.
  int node_count = 0;
  Json view = Json::object();
  view["id"] = string_or(*source, "id");
  view["title"] = string_or(*source, "title");
  // A source without this flag reads as true.
  view["ephemeralMemoryOnly"] = bool_or(*source, "ephemeralMemoryOnly", true);
  view["chapters"] = chapters_with_nodes(*source, node_count);
  view["nodeCount"] = node_count;
  out["source"] = std::move(view);
  return out;
}

}  // namespace studio::discover
