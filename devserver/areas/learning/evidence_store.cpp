/*
 * Stores each owner's evidence events and person kernel in SQL and turns them back into track
 * state. Batches are inserted keyed by owner and operation id, so a repeated operation adds
 * nothing. replay_track reads every stored event of a track in time order and feeds it to the
 * learner reducer with the track's catalog. The catalog comes from the embedded track bundle and
 * is cached per process. The kernel is a JSON object that is patched member by member, and it is
 * enriched with style priors on read. A guest's events and kernel can be moved to an account at
 * sign-in.
 */
#include "areas/learning/evidence_store.h"

#include "api/embedded_content.h"
#include "areas/learning/wire_events.h"
#include "engine/learner_math.h"
#include "engine/learner_reducer.h"

#include <map>
#include <mutex>

namespace studio::devserver::learning {
namespace {

const std::vector<std::string>& built_in_track_ids() {
  // Only ids listed here are offered by built_in_tracks.
  static const std::vector<std::string> ids = {"communication"};
  return ids;
}

std::optional<Json> bundle_json(const std::string& track_id) {
  auto text = embedded_content("tracks/" + track_id + ".json");
  if (!text) return std::nullopt;
  return parse_json(*text);
}

// Validates one role list in the patch: it must be an array of at most 16 plausible ids.
// Duplicates are dropped and first-seen order is kept, so ["a","b","a"] becomes ["a","b"].
Json role_list(const Json& patch, const char* key) {
  const Json* v = member(patch, key);
  Json out = Json::array();
  if (v == nullptr || !v->is_array() || v->size() > 16) {
    throw ApiError("INVALID_BODY", std::string("字段 personKernelPatch.") + key + " 应为角色列表。");
  }
  for (const auto& r : *v) {
    if (!r.is_string() || !plausible_id(r.get<std::string>())) {
      throw ApiError("INVALID_BODY", std::string("字段 personKernelPatch.") + key + " 含有无效的角色。");
    }
    bool seen = false;
    for (const auto& o : out) seen |= o == r;
    if (!seen) out.push_back(r);
  }
  return out;
}

}  // namespace

Owner owner_of(const Principal& p) {
  // Keys are prefixed so that an account id and a guest id can never collide in the owner column.
  if (p.is_account()) return Owner{"user:" + p.account_id, p.account_id};
  return Owner{"guest:" + p.guest_id, ""};
}

const learner::LearnerCatalog& track_catalog(const std::string& track_id) {
  static std::mutex mutex;
  // The map's nodes never move, so references returned from earlier calls stay valid as more
  // tracks are cached. The mutex serialises lookups and inserts.
  static std::map<std::string, learner::LearnerCatalog, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(track_id);
  if (it != cache.end()) return it->second;
  static const learner::LearnerCatalog empty;
  auto bundle = bundle_json(track_id);
  // A missing bundle is not cached, so every call for that id tries to load it again. All such
  // calls share one empty catalog, which makes replay change nothing.
  if (!bundle) return empty;
  return cache.emplace(track_id, learner::LearnerCatalog(*bundle)).first->second;
}

Json built_in_tracks(const std::string& locale) {
  Json out = Json::array();
  for (const auto& id : built_in_track_ids()) {
    auto bundle = bundle_json(id);
    // Ids whose bundle cannot be loaded are left out of the list rather than failing the request.
    if (!bundle) continue;
    const Json& track = object_or_empty(*bundle, "track");
    Json t = Json::object();
    t["id"] = id;
    t["metaDomain"] = string_or(track, "metaDomain");
    t["defaultLocale"] = string_or(track, "defaultLocale");
    // catalogVersion is copied as it is, whatever its type, or sent as null when it is absent.
    t["catalogVersion"] = member(track, "catalogVersion") ? track["catalogVersion"] : Json(nullptr);
    t["locale"] = locale;
    out.push_back(std::move(t));
  }
  return out;
}

long long store_events(SqlSession& sql, const Owner& owner, const std::string& track_id,
                       const std::vector<Json>& local_events, long long now_ms) {
  long long added = 0;
  sql.transaction([&] {
    for (const auto& ev : local_events) {
      // An event with no readable time is dated at receipt. The time is truncated to whole
      // milliseconds for created_at.
      const double at = event_time(ev).value_or(static_cast<double>(now_ms));
      // Because of ON CONFLICT DO NOTHING, a duplicate operation id affects no row and adds 0, so
      // the sum counts only new events.
      added += sql.execute(
          "INSERT INTO evidence_events (owner, account_id, operation_id, track_id, event_kind, created_at, event, "
          "received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (owner, operation_id) DO NOTHING",
          {owner.key, owner.account_id.empty() ? SqlValue(nullptr) : SqlValue(owner.account_id),
           string_or(ev, "operationId"), track_id, string_or(ev, "eventKind"), static_cast<long long>(at),
           dump_json(ev), now_ms});
    }
  });
  return added;
}

TrackState replay_track(SqlSession& sql, const Owner& owner, const std::string& track_id, long long now_ms) {
  std::vector<Json> events;
  // Ordering by created_at and then operation_id makes replay independent of the order in which
  // batches arrived. Ties break deterministically.
  for (const auto& row : sql.query(
           "SELECT event FROM evidence_events WHERE owner = ? AND track_id = ? ORDER BY created_at, operation_id",
           {owner.key, track_id})) {
    // Rows whose JSON does not parse are skipped silently.
    if (auto ev = parse_json(row.text(0))) events.push_back(std::move(*ev));
  }
  TrackState track = learner::fresh_track_state(track_id);
  learner::ingest_events(track_catalog(track_id), track, std::move(events), static_cast<double>(now_ms));
  return track;
}

Json person_kernel(SqlSession& sql, const Owner& owner, const TrackState* track) {
  auto row = sql.query_one("SELECT kernel FROM person_kernels WHERE owner = ?", {owner.key});
  // The result is JSON null when the owner has no kernel row, even if style states exist.
  if (!row) return nullptr;
  auto stored = parse_json(row->text(0));
  // A stored value that is not an object is replaced by an empty object.
  Json kernel = stored && stored->is_object() ? *stored : Json::object();
  // Priors are added only for tracks whose catalog meta-domain is WORK_BUSINESS.
  if (track != nullptr && track_catalog(track->trackId).metaDomain() == "WORK_BUSINESS" &&
      !track->styleStates.empty()) {
    Json priors = Json::object();
    for (const auto& [id, slot] : track->styleStates) {
      auto mean = learner::slot_mean(&slot);
      if (!mean) continue;
      const size_t colon = id.find(':');
      // The key drops everything up to the first colon, so a slot id "x:warm" is stored as "warm".
      // Slots without a mean are skipped.
      priors[colon == std::string::npos ? id : id.substr(colon + 1)] = js_number(*mean);
    }
    kernel["workBusinessStylePriors"] = std::move(priors);
  }
  return kernel;
}

void merge_kernel_patch(SqlSession& sql, const Owner& owner, const Json& patch, long long now_ms) {
  if (!patch.is_object()) throw ApiError("INVALID_BODY", "字段 personKernelPatch 应为对象。");
  sql.transaction([&] {
    auto row = sql.query_one("SELECT kernel FROM person_kernels WHERE owner = ?", {owner.key});
    // This default applies only when no object is stored yet.
    Json kernel = Json{{"activeRoles", Json::array({"workplace"})}, {"mutedRoles", Json::array()}};
    if (row) {
      if (auto stored = parse_json(row->text(0)); stored && stored->is_object()) kernel = *stored;
    }
    // Only members that are present change the kernel. Setting activeRoles also marks the roles as
    // confirmed, and mutedRoles alone does not.
    if (member(patch, "activeRoles") != nullptr) {
      kernel["activeRoles"] = role_list(patch, "activeRoles");
      kernel["rolesConfirmed"] = true;
    }
    if (member(patch, "mutedRoles") != nullptr) kernel["mutedRoles"] = role_list(patch, "mutedRoles");
    // A null focus leaves the stored focus unchanged; it does not clear it.
    if (const Json* focus = member(patch, "primaryFocusTrackId"); focus != nullptr && !focus->is_null()) {
      if (!focus->is_string() || !plausible_id(focus->get<std::string>())) {
        throw ApiError("INVALID_BODY", "字段 personKernelPatch.primaryFocusTrackId 无效。");
      }
      kernel["primaryFocusTrackId"] = *focus;
    }
    sql.execute(
        "INSERT INTO person_kernels (owner, account_id, kernel, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (owner) DO UPDATE SET kernel = excluded.kernel, updated_at = excluded.updated_at",
        {owner.key, owner.account_id.empty() ? SqlValue(nullptr) : SqlValue(owner.account_id), dump_json(kernel),
         now_ms});
  });
}

long long merge_guest_evidence(SqlSession& sql, const std::string& guest_id, const std::string& account_id) {
  const std::string guest = "guest:" + guest_id;
  const std::string user = "user:" + account_id;
  long long moved = 0;
  sql.transaction([&] {
    // This moves only guest events whose operation id the account lacks. For example, a guest with
    // op-1 and op-2 and an account with op-1 moves just op-2, so the count is 1.
    moved = sql.execute(
        "UPDATE evidence_events SET owner = ?, account_id = ? WHERE owner = ? AND operation_id NOT IN "
        "(SELECT operation_id FROM evidence_events WHERE owner = ?)",
        {user, account_id, guest, user});
    // The guest events left after the move are exactly those the account already had, and they are
    // dropped.
    sql.execute("DELETE FROM evidence_events WHERE owner = ?", {guest});
    // An existing account kernel wins. The guest kernel moves only when the account has none, and
    // it is deleted otherwise.
    if (!sql.query_one("SELECT owner FROM person_kernels WHERE owner = ?", {user})) {
      sql.execute("UPDATE person_kernels SET owner = ?, account_id = ? WHERE owner = ?", {user, account_id, guest});
    }
    sql.execute("DELETE FROM person_kernels WHERE owner = ?", {guest});
  });
  return moved;
}

}  // namespace studio::devserver::learning
