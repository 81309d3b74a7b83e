/*
 * Normalises a track bundle document against a fixed field spec and keeps built-in or supplied
 * bundles for lookup. Each Field names a key and a Kind; read_record walks a spec in order,
 * read_field reads the value or falls back, and nested records recurse through `children`. The
 * output has every non-optional key of the spec, plus optional keys only when their input
 * qualifies, and drops keys the spec does not list. Accepted values are moved out of the raw
 * input, which is why readers take it by non-const reference. load_track_bundle then repairs an
 * empty default locale, folds card polarity to ±1 and indexes nodes by id, while TrackRegistry
 * picks between the lazily parsed built-in map and bundles it owns.
 */
#include "engine/track_bundle.h"

#include "api/embedded_content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace studio {
namespace {

// How one documented field is read and what it falls back to.
enum class Kind {
  kText,             // string; fallback `text`
  kInt,              // integer; fallback `number`
  kNumber,           // finite number; fallback `number`
  kBool,             // boolean; fallback `number != 0`
  kMap,              // object carried as is; fallback {}
  kWeights,          // object of numbers (other values dropped); fallback {}
  kTextList,         // strings only; fallback []
  kNullableText,     // string or null; fallback null
  kOptNullableText,  // like kNullableText, but left out when absent
  kOptText,          // string, left out when absent or wrong-typed
  kOptInt,           // integer, left out when absent or wrong-typed
  kRecord,           // object read with `children`; fallback: all children's fallbacks
  kRecords,          // array of objects read with `children`; other entries dropped
  kOptObjects,       // array of objects carried as is; left out when absent
};

// `children` is used only by kRecord and kRecords; `number` is the fallback of the numeric and
// boolean kinds and `text` that of kText, e.g. {"paradigmTtlDays", Kind::kInt, nullptr, 365}.
struct Field {
  const char* key;
  Kind kind;
  const std::vector<Field>* children = nullptr;
  double number = 0;
  const char* text = "";
};

// Both readers take the raw value apart: accepted values are moved out of it.
Json read_record(Json& raw, const std::vector<Field>& spec);

// A finite number as a signed integer, truncated and saturated at the ends of
// the range (an out-of-range conversion would be undefined).
long long saturated_integer(const Json& v) {
  // Only called on values that passed is_finite_number, so NaN and infinity never reach the double
  // branch.
  constexpr long long kMax = std::numeric_limits<long long>::max();
  constexpr long long kMin = std::numeric_limits<long long>::min();
  // An unsigned value above the signed maximum saturates, e.g. 18446744073709551615 gives kMax.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    return u > static_cast<unsigned long long>(kMax) ? kMax : static_cast<long long>(u);
  }
  if (v.is_number_integer()) return v.get<long long>();
  const double d = v.get<double>();
  // 2^63 is the first double past kMax, so 1e19 gives kMax; within range the cast truncates toward
  // zero, e.g. -3.7 gives -3.
  if (d >= 9.2233720368547758e18) return kMax;
  if (d <= -9.2233720368547758e18) return kMin;
  return static_cast<long long>(d);
}

bool is_finite_number(const Json* v) {
  // Integer JSON numbers are always finite, so only floats are checked.
  return v != nullptr && v->is_number() && (!v->is_number_float() || std::isfinite(v->get<double>()));
}

Json read_field(Json* v, const Field& f, bool& present) {
  // True for every kind except the optional ones, which clear it to leave their key out.
  present = true;
  switch (f.kind) {
    case Kind::kText:
      return is_text(v) ? std::move(*v) : Json(f.text);
    case Kind::kInt:
      // 3.9 gives 3, while "7" or a missing value gives the field's fallback.
      return is_finite_number(v) ? saturated_integer(*v) : static_cast<long long>(f.number);
    case Kind::kNumber:
      // The number is kept as stored, integer or float; the fallback is written as a double.
      if (v != nullptr && v->is_number() && std::isfinite(v->get<double>())) return std::move(*v);
      return f.number;
    case Kind::kBool:
      // No spec shown sets `number` for a kBool field, so a missing or non-boolean value reads as
      // false.
      return (v != nullptr && v->is_boolean()) ? *v : Json(f.number != 0);
    case Kind::kMap:
      return (v != nullptr && v->is_object()) ? std::move(*v) : Json::object();
    case Kind::kWeights: {
      Json out = Json::object();
      if (v != nullptr && v->is_object()) {
        for (auto it = v->begin(); it != v->end(); ++it) {
          // Non-numeric weights are dropped one by one, e.g. {"n1": 0.5, "n2": "x"} gives {"n1":
          // 0.5}.
          if (it->is_number() && std::isfinite(it->get<double>())) out[it.key()] = *it;
        }
      }
      return out;
    }
    case Kind::kTextList: {
      Json out = Json::array();
      if (v != nullptr && v->is_array()) {
        for (auto& item : *v) {
          if (item.is_string()) out.push_back(std::move(item));
        }
      }
      return out;
    }
    case Kind::kNullableText:
      return is_text(v) ? std::move(*v) : Json(nullptr);
    // Absent means the key is left out, while a present non-string value is written as null.
    case Kind::kOptNullableText:
      present = v != nullptr;
      return is_text(v) ? std::move(*v) : Json(nullptr);
    case Kind::kOptText:
      // A wrong-typed value is left out entirely, not replaced.
      present = is_text(v);
      return present ? std::move(*v) : Json();
    case Kind::kOptInt:
      present = is_finite_number(v);
      return present ? Json(saturated_integer(*v)) : Json();
    case Kind::kRecord: {
      Json empty = Json::object();
      // A missing or non-object value is read as an empty record, so every child takes its
      // fallback and the result is always an object.
      return read_record(v != nullptr ? *v : empty, *f.children);
    }
    case Kind::kRecords: {
      Json out = Json::array();
      if (v != nullptr && v->is_array()) {
        for (auto& item : *v) {
          // Non-object entries are dropped and each object is normalised with the child spec.
          if (item.is_object()) out.push_back(read_record(item, *f.children));
        }
      }
      return out;
    }
    case Kind::kOptObjects: {
      // The key exists only when the input is an array; a missing or non-array value leaves it
      // out, and non-object items are dropped.
      present = v != nullptr && v->is_array();
      Json out = Json::array();
      if (present) {
        for (auto& item : *v) {
          if (item.is_object()) out.push_back(std::move(item));
        }
      }
      return out;
    }
  }
  return Json();
}

// A non-object `raw` reads like an empty object, so every field takes its fallback.
Json read_record(Json& raw, const std::vector<Field>& spec) {
  Json out = Json::object();
  for (const Field& f : spec) {
    bool present = false;
    Json* v = nullptr;
    if (raw.is_object()) {
      auto it = raw.find(f.key);
      if (it != raw.end()) v = &*it;
    }
    Json value = read_field(v, f, present);
    if (present) out[f.key] = std::move(value);
  }
  return out;
}

// `id` and `slug` fall back to "" when missing, as do the other kText fields without a `text`.
const std::vector<Field> kTrackFields = {
    {"id", Kind::kText},
    {"slug", Kind::kText},
    // Without a scope a track is offered to the global brand only.
    {"brandScope", Kind::kText, nullptr, 0, "zentrova"},
    {"sourceScope", Kind::kText},
    {"metaDomain", Kind::kText, nullptr, 0, "WORK_BUSINESS"},
    {"defaultLocale", Kind::kText, nullptr, 0, "en"},
    {"supportedLocales", Kind::kTextList},
    {"catalogVersion", Kind::kInt},
    {"featureFlags", Kind::kMap},
    {"i18n", Kind::kMap},
};

const std::vector<Field> kAxisFields = {
    {"id", Kind::kText},
    {"code", Kind::kText},
    {"sortOrder", Kind::kInt},
    {"i18n", Kind::kMap},
};

const std::vector<Field> kBeliefFields = {
    {"tag", Kind::kText},
    {"i18n", Kind::kMap},
};

const std::vector<Field> kTrapFields = {
    {"tag", Kind::kText},
    {"kind", Kind::kText, nullptr, 0, "trap"},
    {"i18n", Kind::kMap},
};

// A node with no TTL gets 365 days and difficulty band 1; belief and trap catalogues are
// normalised record by record.
const std::vector<Field> kNodeFields = {
    {"id", Kind::kText},
    {"pillarId", Kind::kText},
    {"code", Kind::kText},
    {"sortOrder", Kind::kInt},
    {"roleScope", Kind::kText, nullptr, 0, "universal"},
    {"stakesLevel", Kind::kText},
    {"sovereigntyTier", Kind::kText},
    {"paradigmTtlDays", Kind::kInt, nullptr, 365},
    {"difficultyBand", Kind::kInt, nullptr, 1},
    {"prerequisiteNodeIds", Kind::kTextList},
    {"metaSkillTag", Kind::kText},
    {"sourceChapterId", Kind::kOptText},
    {"i18n", Kind::kMap},
    {"beliefCatalog", Kind::kRecords, &kBeliefFields},
    {"trapCatalog", Kind::kRecords, &kTrapFields},
};

// Polarity falls back to 1 here and is folded to ±1 after loading.
const std::vector<Field> kCardFields = {
    {"id", Kind::kText},
    {"nodeId", Kind::kText},
    {"signalType", Kind::kText},
    {"modality", Kind::kText},
    {"polarity", Kind::kInt, nullptr, 1},
    {"difficultyTier", Kind::kInt, nullptr, 1},
    {"isFirstActEligible", Kind::kBool},
    {"styleDimensionId", Kind::kNullableText},
    {"beliefTag", Kind::kNullableText},
    {"optionABeliefTag", Kind::kOptNullableText},
    {"optionBBeliefTag", Kind::kOptNullableText},
    {"origin", Kind::kText},
    {"poolTier", Kind::kText},
    {"i18n", Kind::kMap},
};

const std::vector<Field> kQuestionFields = {
    {"id", Kind::kText},
    {"nodeId", Kind::kText},
    {"questionKind", Kind::kText},
    {"difficultyIrtB", Kind::kNumber},
    // 0 means "not given"; the scoring engine substitutes its default.
    {"discriminationIrtA", Kind::kNumber},
    {"isRetestReserved", Kind::kBool},
    {"origin", Kind::kText},
    {"i18n", Kind::kMap},
    {"scoringSpec", Kind::kMap},
};

const std::vector<Field> kLinkFields = {
    {"programSlug", Kind::kText},
    {"primaryNodeId", Kind::kText},
    {"nodeWeights", Kind::kWeights},
    {"tier", Kind::kText, nullptr, 0, "foundation"},
    {"durationDays", Kind::kOptInt},
    {"i18n", Kind::kMap},
};

// Only `programsCurriculum` is optional at the top level; every other key is always present after
// loading.
const std::vector<Field> kBundleFields = {
    {"schemaVersion", Kind::kText},
    {"track", Kind::kRecord, &kTrackFields},
    {"styleDimensions", Kind::kRecords, &kAxisFields},
    {"pillars", Kind::kRecords, &kAxisFields},
    {"nodes", Kind::kRecords, &kNodeFields},
    {"exploreCards", Kind::kRecords, &kCardFields},
    {"quizQuestions", Kind::kRecords, &kQuestionFields},
    {"programLinks", Kind::kRecords, &kLinkFields},
    {"programsCurriculum", Kind::kOptObjects},
};

// Registry entries: track id → embedded file.
const std::pair<const char*, const char*> kBuiltinFiles[] = {
    {"communication", "tracks/communication.json"},
};

const std::map<std::string, TrackBundle, std::less<>>& builtin_bundles() {
  // Built once, on the first call; a file missing from the embedded content or not parsing to an
  // object is skipped, so its id is never listed.
  static const auto bundles = [] {
    std::map<std::string, TrackBundle, std::less<>> out;
    for (const auto& [id, file] : kBuiltinFiles) {
      auto text = embedded_content(file);
      if (!text) continue;
      auto doc = parse_json(*text);
      if (!doc || !doc->is_object()) continue;
      out.emplace(id, load_track_bundle(std::move(*doc)));
    }
    return out;
  }();
  return bundles;
}

}  // namespace

const Json* TrackBundle::node(std::string_view node_id) const {
  auto it = node_index.find(std::string(node_id));
  // Found through node_index, which load_track_bundle fills from the same `nodes` array.
  return it == node_index.end() ? nullptr : &nodes()[it->second];
}

std::vector<const Json*> TrackBundle::sorted_pillars() const {
  std::vector<const Json*> out;
  for (const auto& p : pillars()) out.push_back(&p);
  std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) {
    // `sortOrder` is a kInt field, so after normalisation it is always an integer and get<long
    // long> does not throw.
    return (*a)["sortOrder"].get<long long>() < (*b)["sortOrder"].get<long long>();
  });
  return out;
}

const std::string& TrackBundle::doc_text() const {
  // Compact output with non-ASCII characters left unescaped; invalid UTF-8 is replaced instead of
  // throwing.
  if (!doc_text_) doc_text_ = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
  return *doc_text_;
}

TrackBundle load_track_bundle(Json raw) {
  TrackBundle bundle;
  // A non-object input is read as an empty object, so each field takes its fallback.
  if (!raw.is_object()) raw = Json::object();
  bundle.doc = read_record(raw, kBundleFields);
  Json& track = bundle.doc["track"];
  // The reader keeps a present empty string, so an empty `defaultLocale` is reset to "en" here.
  if (track["defaultLocale"].get_ref<const std::string&>().empty()) track["defaultLocale"] = "en";
  for (auto& card : bundle.doc["exploreCards"]) {
    // Any negative polarity becomes -1 and anything else 1, e.g. -5 gives -1 while 0 and 3 give 1.
    card["polarity"] = card["polarity"].get<long long>() < 0 ? -1 : 1;
  }
  const Json& nodes = bundle.doc["nodes"];
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // The first node wins when an id repeats.
    bundle.node_index.emplace(nodes[i]["id"].get<std::string>(), i);
  }
  return bundle;
}

const TrackBundle* builtin_track_bundle(std::string_view track_id) {
  const auto& bundles = builtin_bundles();
  auto it = bundles.find(track_id);
  return it == bundles.end() ? nullptr : &it->second;
}

std::vector<std::string> builtin_track_ids() {
  std::vector<std::string> out;
  // Ids come in table order; each lookup can trigger the one-time load of all built-in bundles.
  for (const auto& [id, file] : kBuiltinFiles) {
    if (builtin_track_bundle(id) != nullptr) out.emplace_back(id);
  }
  return out;
}

TrackRegistry TrackRegistry::builtin() { return TrackRegistry{}; }

const std::vector<std::string>& TrackRegistry::ids() const {
  // A supplied registry lists its own ids in insertion order; the built-in list is computed once
  // and shared.
  if (!builtin_) return ids_;
  static const std::vector<std::string> builtin_ids = builtin_track_ids();
  return builtin_ids;
}

TrackRegistry TrackRegistry::from_json(const Json& bundles_by_id) {
  TrackRegistry r;
  r.builtin_ = false;
  if (!bundles_by_id.is_object()) return r;
  for (auto it = bundles_by_id.begin(); it != bundles_by_id.end(); ++it) {
    if (!it->is_object()) continue;
    r.ids_.push_back(it.key());
    // Bundles are held through shared_ptr, so copies of a registry share them and a pointer from
    // find stays valid while any copy lives.
    r.owned_[it.key()] = std::make_shared<const TrackBundle>(load_track_bundle(*it));
  }
  return r;
}

const TrackBundle* TrackRegistry::find(std::string_view track_id) const {
  // A built-in registry ignores owned_ and asks the static map.
  if (builtin_) return builtin_track_bundle(track_id);
  auto it = owned_.find(std::string(track_id));
  return it == owned_.end() ? nullptr : it->second.get();
}

TrackBadge track_badge(std::string_view track_id) {
  static const std::pair<const char*, TrackBadge> kBadges[] = {
      {"ai-workflows", {"#1F5F8B", "⚡"}},
      {"ai-builder", {"#3658C9", "⌘"}},
      {"solopreneur", {"#B85D3B", "✦"}},
      {"mental-models", {"#2F6F55", "◈"}},
      {"communication-global", {"#6F4E8E", "◎"}},
      {"communication", {"#C26A3D", "沟"}},
  };
  // A linear scan on an exact id match; any other id gets the default badge below.
  for (const auto& [id, badge] : kBadges) {
    if (track_id == id) return badge;
  }
  return {"#1F4E79", "✦"};
}

}  // namespace studio
