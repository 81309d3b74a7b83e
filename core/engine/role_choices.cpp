/*
 * Builds a track's role choices from a JSON table compiled into the core, with labels in the
 * requested locale.
 */
#include "engine/role_choices.h"

#include "api/embedded_content.h"

namespace studio {
namespace {

// The parsed table, or null when it was absent at build time.
const Json& role_table() {
  // As a function-local static, the table is parsed on the first call only. An absent entry and a
  // document that is not a JSON object both leave null, which offered_roles reports as an error.
  static const Json table = [] {
    auto text = embedded_content("copy/roles.json");
    if (!text) return Json(nullptr);
    auto doc = parse_json(*text);
    return doc && doc->is_object() ? std::move(*doc) : Json(nullptr);
  }();
  return table;
}

bool offered_on(const Json& role, std::string_view track_id) {
  const Json* tracks = member(role, "onlyOnTracks");
  // A role without an onlyOnTracks array is offered on every track.
  if (tracks == nullptr || !tracks->is_array()) return true;
  for (const auto& id : *tracks) {
    if (id.is_string() && id.get_ref<const std::string&>() == track_id) return true;
  }
  return false;
}

}  // namespace

Result<Json> offered_roles(std::string_view track_id, std::string_view locale) {
  const Json& table = role_table();
  if (table.is_null()) return Error{"The role choices are not built into this core."};
  Json out = Json::array();
  for (const auto& role : array_or_empty(table, "roles")) {
    if (!offered_on(role, track_id)) continue;
    const Json& labels = object_or_empty(role, "label");
    const std::string english = string_or(labels, "en");
    // A role with no label in locale gets its English label instead.
    out.push_back(Json{{"id", string_or(role, "id")}, {"label", string_or(labels, locale, english)}});
  }
  return out;
}

}  // namespace studio
