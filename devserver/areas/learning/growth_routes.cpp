// Daily growth: the day's growth plan and the learner's records on it (the
// mainland edition's plan service), and the daily practice plan computed by
// the studio core from the owner's replayed evidence.
#include "areas/camps/entitlements.h"
#include "areas/learning/evidence_store.h"
#include "areas/learning/growth_plans.h"
#include "areas/learning/learning_routes.h"
#include "areas/learning/wire_events.h"
#include "engine/daily_plan.h"

#include <algorithm>

namespace studio::devserver::learning {
namespace {

// Upper bound for one records page, and also the page size used when the query gives no limit.
constexpr long long kMaxRecordsListed = 50;

// "boundary", or a pillar id whose part after the last colon is one.
std::optional<std::string> direction_code(const std::optional<std::string>& given) {
  // An absent or empty preference yields nullopt, so today_plan_view falls back to the plan
  // requested last, or to the day's direction.
  if (!given || given->empty()) return std::nullopt;
  // Keeps what follows the last colon, so "communication:boundary" becomes "boundary"; a value
  // with no colon is kept whole.
  const std::string code = given->substr(given->rfind(':') == std::string::npos ? 0 : given->rfind(':') + 1);
  const auto& codes = growth_direction_codes();
  // An unknown direction is refused rather than ignored; the test's "communication:poetry" answers
  // INVALID_BODY.
  if (std::find(codes.begin(), codes.end(), code) == codes.end()) {
    throw ApiError("INVALID_BODY", "字段 preferredDirectionId 不是已知的成长方向。");
  }
  return code;
}

Reply today_plan(Call& call) {
  Fields f = call.fields();
  (void)f.optional_text("operationId", kMaxIdChars);
  const auto code = direction_code(f.optional_text("preferredDirectionId", kMaxIdChars));
  return ok({{"view", today_plan_view(call.sql(), call.account_id(), code, call.now_ms())}});
}

Reply save_record(Call& call) {
  Fields f = call.fields();
  RecordSave save;
  save.kind = f.text("kind", 32);
  // Kind is checked first because it decides which of taskId, optionId and text are required
  // below.
  if (save.kind != "reading" && save.kind != "expression" && save.kind != "discovery-note") {
    throw ApiError("INVALID_BODY", "字段 kind 应为 reading、expression 或 discovery-note。");
  }
  // A missing revision counts as 0, which suits a first save; re-saving an existing record this
  // way is answered GROWTH_REVISION_CONFLICT.
  save.expected_revision = f.optional_integer("expectedRevision", 0, 1'000'000'000).value_or(0);
  save.operation_id = f.optional_text("operationId", kMaxIdChars).value_or("");
  // Discovery notes belong to the plan as a whole, so only reading and expression saves name a
  // task.
  if (save.kind != "discovery-note") save.task_id = f.text("taskId", kMaxIdChars);
  if (save.kind == "reading") {
    save.option_id = f.text("optionId", 8);
  } else {
    save.text = f.text("text", kMaxGrowthTextChars);
    // Text made only of spaces, newlines, carriage returns or tabs is refused; other whitespace
    // characters are not checked here.
    if (save.text.find_first_not_of(" \n\r\t") == std::string::npos) {
      throw ApiError("INVALID_BODY", "字段 text 不能为空。");
    }
  }
  return ok(save_growth_record(call.sql(), call.account_id(), call.param("planId"), save, call.now_ms()));
}

Reply records(Call& call) {
  long long limit = kMaxRecordsListed;
  // A non-numeric limit parses as 0 and clamps to 1, as does "limit=0"; a limit of 500 clamps to
  // 50.
  if (auto q = call.query("limit")) limit = std::clamp(std::atoll(q->c_str()), 1LL, kMaxRecordsListed);
  return ok({{"items", recent_growth_records(call.sql(), call.account_id(), limit)}});
}

// The camps an account studies: every program it is enrolled in through a
// cohort (graduated ones included; a refunded one is not). Guests have none.
std::vector<std::string> enrolled_camp_ids(SqlSession& sql, const Owner& owner) {
  std::vector<std::string> out;
  // Guests have an empty account id and so study no camps.
  if (owner.account_id.empty()) return out;
  for (const auto& e : camps::entitlements_of(sql, owner.account_id)) {
    // Only an effective entitlement that came with a cohort counts, so owning a camp without a
    // cohort leaves it out.
    if (e.effective() && e.cohort_id && e.enrollment_status != "withdrawn") out.push_back(e.program_slug);
  }
  return out;
}

Reply daily_growth(Call& call) {
  const std::string track_id = call.query("trackId").value_or("communication");
  // The track id is checked before any evidence is replayed.
  if (!plausible_id(track_id)) throw ApiError("TRACK_NOT_FOUND");
  const Owner owner = owner_of(call.principal());
  const TrackRegistry registry = TrackRegistry::builtin();
  OrderedMap<TrackState> states;
  // Only the primary track is replayed; other registry tracks have no state in the map.
  states.get_or_insert(track_id, replay_track(call.sql(), owner, track_id, call.now_ms()));
  growth::DailyPlanInput in;
  in.registry = &registry;
  in.trackIds = registry.ids();
  in.primaryTrackId = track_id;
  in.trackStates = &states;
  const Json kernel = person_kernel(call.sql(), owner, states.find(track_id));
  // A kernel that is not a JSON object is left unset on the input.
  if (kernel.is_object()) in.kernel = kernel_from_json(kernel, track_id);
  in.enrolledCampIds = enrolled_camp_ids(call.sql(), owner);
  in.locale = call.query("locale").value_or("zh-Hans");
  in.now = static_cast<double>(call.now_ms());
  return ok(growth::build_daily_plan(in));
}

}  // namespace

void register_growth_routes(RouteTable& routes) {
  // The three mobile routes need a signed-in account; the daily practice plan also answers a guest
  // with an anonymous session.
  routes.add("POST", "/api/mobile/v1/growth/plans/today", Access::Account, today_plan);
  routes.add("POST", "/api/mobile/v1/growth/plans/{planId}/records", Access::Account, save_record);
  routes.add("GET", "/api/mobile/v1/growth/records", Access::Account, records);
  routes.add("GET", "/api/v2/daily-growth", Access::AccountOrGuest, daily_growth);
}

}  // namespace studio::devserver::learning
