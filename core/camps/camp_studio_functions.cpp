// Camp operations and selectors on the studio's vault document. Operations
// answer {ok, error?, version, …}; selectors read the vault (and the backend
// runtimes the caller passes) and are cached per vault version when the
// caller tags its runtimes with `cacheTag` (a number that changes with them).
//   updateCampDraft         {dayId, text}
//   updateCampFormField     {dayId, field, value}          (null or absent: cleared)
//   toggleCheckCriterion    {dayId, key}
//   applyLoadedCampDay      {campId, dayIndex, fields, submission, overwrite}
//                           -> + {draft, formDraft, revision}
//   addCompletedCampDays    {campId, runtime}
//   recordCampDeliverable   {campId, dayIndex, content, coachLetter?, now, timezoneOffset, locale}
//                           -> + {graduated, artifactId}
//   applyCampSync           {runtimes, ownedSlugs?, entitlements?, summary?, now, timezoneOffset, locale}
//   enrollCampLocally       {campId, useCredit}             -> + {added}
//   addEnrolledCamp         {campId}
//   setCampCommerce         {proPassActive?, campCreditsRemaining?}
//   takePreCampBaseline     {campId, now, locale}          -> + {taken}
//   completePostCampReview  {reviewId, text, operationId, now, timezoneOffset, locale} -> + {review}
//   prepareCoachTurn        {campId, dayIndex, fields, attach, lessonActivityId?, consentedAt}
//                           -> + {composed, redacted, draftContext}
//   appendCoachMessage      {campId, message}
//   removeCoachMessage      {campId, messageId}
//   replaceCoachThread      {campId, messages}
//   setCoachThreadId        {campId, threadId}              (null forgets it)
//   markCoachConsentsWithdrawn {campId}
//   Selectors: campSyllabus {campId, runtime?}; campWorkbenchDay {campId, dayIndex,
//   runtime?, mainland, hasAccess, locale}; campFormState {dayId, fields, full?};
//   campDaySunburst {campId, runtime?, preview?, locale}; dailyCampRows {runtimes,
//   dateKey, timezoneOffset}; postCampReviews {todayKey, chosenId?}; campWall {runtimes,
//   leadProgramSlug?}; enrolledCamps {runtimes}; worksArchive {works, query?};
//   campDayHandcardFor {campId, dayIndex, runtime?, labels, mainland, hasAccess, locale}
//   -> {stem, content}; artifactHandcardFor {artifactId} -> {stem, content};
//   coachDraftPreview {campId, dayIndex, fields} -> {text, length}.
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "camps/camp_access.h"
#include "camps/camp_days.h"
#include "camps/camp_forms.h"
#include "camps/camp_handcard.h"
#include "camps/camp_lookup.h"
#include "camps/camp_progress.h"
#include "camps/camp_records.h"
#include "camps/camp_sunburst.h"
#include "camps/camp_workbench.h"
#include "client/coach_thread.h"
#include "client/redaction.h"
#include "client/unicode_text.h"
#include "engine/iso_time.h"
#include "engine/learner_reducer.h"
#include "shell/studio.h"

namespace studio {
namespace {

using namespace camps;

// Camp operations and cached selectors run here over the one Studio returned by shared_studio().
// Operations edit the vault's plain keys in place (drafts and form drafts by day id, enrolled ids,
// coach threads and thread ids by camp id) or apply whole change sets from the camps routines
// through apply_changes. They then call mark_changed and answer through op_answer or op_failure,
// which stamp the vault version. Selectors only read the vault and go through Studio::select
// whenever the caller sends `cacheTag`. The shared helpers (clock_of, catalogue_of, studio_camp,
// form and draft readers) keep both groups reading the same keys.
constexpr std::size_t kInitialDraftMinLength = 18;

const Json& arg(const Json& args, std::string_view key) {
  static const Json kNull;
  // A missing key yields the shared static default Json, so the reference never dangles.
  const Json* v = member(args, key);
  return v != nullptr ? *v : kNull;
}

// Builds the same Clock as the rule entries: `now` defaults to 0, offsets outside ±1440 become 0
// and the locale defaults to "zh-Hans".
Clock clock_of(const Json& args) {
  Clock c;
  c.now_ms = number_or(args, "now", 0);
  const long long offset = integer_or(args, "timezoneOffset", 0);
  c.timezone_offset = (offset >= -24 * 60 && offset <= 24 * 60) ? static_cast<int>(offset) : 0;
  c.locale = string_or(args, "locale", "zh-Hans");
  return c;
}

// `ok` is written first and the extra keys are copied over it, so an extra `ok` would replace
// true. `version` is written last and is always the vault's own.
Json op_answer(const Studio& s, Json extra = Json::object()) {
  Json out = Json{{"ok", true}};
  for (auto it = extra.begin(); it != extra.end(); ++it) out[it.key()] = it.value();
  out["version"] = s.version();
  return out;
}

// Failures still report the current version, so the caller can see the vault did not move.
Json op_failure(const Studio& s, std::string message) {
  return Json{{"ok", false}, {"error", std::move(message)}, {"version", s.version()}};
}

// The vault's plain key as a mutable map or list, created when missing.
Json& vault_key(Studio& s, std::string_view key, bool list) {
  // A value of the wrong shape, for example an array stored under "campDrafts", is replaced by an
  // empty map or list and its old contents are lost. The pointer is read again after set_value so
  // it refers to the stored value.
  Json* v = s.vault().mutable_value(key);
  if (v == nullptr || (list ? !v->is_array() : !v->is_object())) {
    s.vault().set_value(key, list ? Json::array() : Json::object());
    v = s.vault().mutable_value(key);
  }
  return *v;
}

// Each top-level key of the change set replaces the vault's value whole, with no deep merge. A
// non-object change set is ignored.
void apply_changes(Studio& s, const Json& changes) {
  if (!changes.is_object()) return;
  for (auto it = changes.begin(); it != changes.end(); ++it) s.vault().set_value(it.key(), it.value());
}

// The built-in catalogue is always chosen by the active track and the requested locale, never by a
// catalogue in the arguments.
const Json& catalogue_of(const Studio& s, const Json& args) {
  return builtin_catalogue(s.vault().activeTrackId(), string_or(args, "locale", "zh-Hans"));
}

// The camp named by the arguments: `camp`, else `campId` in the active
// track's catalogue.
const Json* studio_camp(const Studio& s, const Json& args) {
  // A camp object in the arguments takes priority. After that come the active track's catalogue
  // and then the "communication" catalogue in "zh-Hans", so an id known only there still resolves
  // while another track is active.
  if (const Json* camp = member(args, "camp"); camp != nullptr && camp->is_object()) return camp;
  const std::string id = string_or(args, "campId");
  if (const Json* camp = find_camp(catalogue_of(s, args), id)) return camp;
  return find_camp(builtin_catalogue("communication", "zh-Hans"), id);
}

using Op = std::function<Json(Studio&, const Json&)>;

// Every call works on the shared studio, and the operation's Json is wrapped in a CoreResult
// unchanged.
void add_op(FunctionTable& table, const char* name, Op op) {
  table.add(name, [op = std::move(op)](const Json& args) -> CoreResult { return CoreResult(op(shared_studio(), args)); });
}

// A selector: cached per vault version when the arguments carry `cacheTag`.
void add_selector(FunctionTable& table, const char* name, std::function<Json(const Studio&, const Json&)> fn) {
  // Without a `cacheTag`, or with a null one, the selector runs each time. With one, the large
  // runtime, runtimes and works arguments are left out of the key and the tag, which stays in the
  // key, stands for them. A caller that changes those inputs without changing the tag would get
  // the earlier result.
  table.add(name, [name, fn = std::move(fn)](const Json& args) -> CoreResult {
    const Studio& s = shared_studio();
    const Json* tag = member(args, "cacheTag");
    if (tag == nullptr || tag->is_null()) return CoreResult(fn(s, args));
    Json key_args = args;
    for (const char* big : {"runtime", "runtimes", "works", "fields"}) {
      if (key_args.contains(big)) key_args.erase(big);
    }
    // `fields` is removed from the dumped arguments and then appended as its own dump, so field
    // definitions still take part in the key.
    const std::string key = std::string("camps:") + name + ":" + key_args.dump() +
                            (args.contains("fields") ? args["fields"].dump() : "");
    return CoreResult(s.select(key, [&] { return fn(s, args); }));
  });
}

// Returns a copy of the day's form draft, or an empty object when there is none.
Json form_draft_of(const Studio& s, const std::string& day_id) {
  return object_or_empty(object_or_empty(s.vault().doc(), "campFormDrafts"), day_id);
}

// Reads the day's stored draft text, falling back to string_or's default.
std::string draft_of(const Studio& s, const std::string& day_id) {
  return string_or(object_or_empty(s.vault().doc(), "campDrafts"), day_id);
}

// Non-string ids are skipped. add_unique keeps each day id once in "completedDayIds".
void add_completed(Studio& s, const Json& ids) {
  Json& completed = vault_key(s, "completedDayIds", true);
  for (const Json& id : ids) {
    if (id.is_string()) add_unique(completed, id.get<std::string>());
  }
}

// The last activity's submission time of each runtime (for graduations).
Json last_submitted_at(const Json& runtimes) {
  Json out = Json::object();
  if (!runtimes.is_object()) return out;
  for (auto it = runtimes.begin(); it != runtimes.end(); ++it) {
    long long best_day = -1;
    Json at = nullptr;
    for (const Json& a : workspace_activities(it.value())) {
      const long long d = integer_or(a, "dayIndex", -1);
      if (d > best_day) {
        best_day = d;
        // The submission is read only when submittedAt is present, and null stands in otherwise.
        at = member(object_or_empty(a, "submission"), "submittedAt") ? object_or_empty(a, "submission")["submittedAt"]
                                                                      : Json(nullptr);
      }
    }
    if (at.is_string()) out[it.key()] = at;
  }
  return out;
}

void register_operations(FunctionTable& table) {
  // A missing or non-text `text` stores "", which clears the draft. The first trimmed draft of at
  // least kInitialDraftMinLength (18) UTF-16 units is kept once as the day's initial draft and is
  // never replaced later.
  add_op(table, "updateCampDraft", [](Studio& s, const Json& args) {
    const std::string day = string_or(args, "dayId");
    // Empty or missing day ids are refused before any key is created.
    if (day.empty()) return op_failure(s, "updateCampDraft needs a text `dayId`.");
    const Json* text_arg = member(args, "text");
    const std::string text = is_text(text_arg) ? text_arg->get<std::string>() : "";
    vault_key(s, "campDrafts", false)[day] = text;
    Json& initial = vault_key(s, "campInitialDrafts", false);
    const std::string_view trimmed = text::trim(text);
    if (!initial.contains(day) && text::utf16_length(trimmed) >= kInitialDraftMinLength) {
      initial[day] = std::string(trimmed);
    }
    s.mark_changed();
    return op_answer(s);
  });
  // Strings, booleans and finite numbers are stored under the field. Null, an absent value,
  // objects, arrays and non-finite numbers remove the field instead.
  add_op(table, "updateCampFormField", [](Studio& s, const Json& args) {
    const std::string day = string_or(args, "dayId");
    const std::string field = string_or(args, "field");
    if (day.empty() || field.empty()) return op_failure(s, "updateCampFormField needs `dayId` and `field`.");
    Json& drafts = vault_key(s, "campFormDrafts", false);
    // A day entry that is missing or not an object is reset to an empty object before the field is
    // written.
    if (!drafts[day].is_object()) drafts[day] = Json::object();
    const Json& value = arg(args, "value");
    if (value.is_string() || value.is_boolean() || (value.is_number() && std::isfinite(value.get<double>()))) {
      drafts[day][field] = value;
    } else {
      drafts[day].erase(field);
    }
    s.mark_changed();
    return op_answer(s);
  });
  // Toggling removes every copy of `key` from the day's list. The loop runs backward so erasing
  // does not shift the indices still to be checked.
  add_op(table, "toggleCheckCriterion", [](Studio& s, const Json& args) {
    const std::string day = string_or(args, "dayId");
    const std::string key = string_or(args, "key");
    if (day.empty() || key.empty()) return op_failure(s, "toggleCheckCriterion needs `dayId` and `key`.");
    Json& checked = vault_key(s, "checkedCriteria", false);
    if (!checked[day].is_array()) checked[day] = Json::array();
    Json& list = checked[day];
    bool removed = false;
    for (std::size_t i = list.size(); i-- > 0;) {
      if (list[i].is_string() && list[i].get_ref<const std::string&>() == key) {
        list.erase(i);
        removed = true;
      }
    }
    // The key is appended only when nothing was removed, so the answer's `checked` is true exactly
    // when the key is now in the list.
    if (!removed) list.push_back(key);
    s.mark_changed();
    return op_answer(s, Json{{"checked", !removed}});
  });
  // The day id comes from the campId and dayIndex (default 1). The stored local draft is passed
  // raw, or as null when absent, together with the stored form draft.
  add_op(table, "applyLoadedCampDay", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    if (camp_id.empty()) return op_failure(s, "applyLoadedCampDay needs a `campId`.");
    const std::string day = day_id(camp_id, integer_or(args, "dayIndex", 1));
    const Json* local_draft = member(object_or_empty(s.vault().doc(), "campDrafts"), day);
    Json merged = merge_loaded_day_drafts(arg(args, "fields"), object_or_empty(args, "submission"),
                                          local_draft != nullptr ? *local_draft : Json(nullptr), form_draft_of(s, day),
                                          bool_or(args, "overwrite", false));
    // The merged draft is always written back, even when it equals the old one.
    vault_key(s, "campDrafts", false)[day] = merged["draft"];
    // The form draft is written only when it is non-empty or the day already had an entry, so
    // loading a plain-text day does not add an empty form draft.
    if (!merged["formDraft"].empty() || member(object_or_empty(s.vault().doc(), "campFormDrafts"), day) != nullptr) {
      vault_key(s, "campFormDrafts", false)[day] = merged["formDraft"];
    }
    s.mark_changed();
    // The answer carries every key of the merge result next to ok and version.
    return op_answer(s, std::move(merged));
  });
  // Unknown camps are refused. Known camps add the day ids the runtime workspace shows as done,
  // without duplicates.
  add_op(table, "addCompletedCampDays", [](Studio& s, const Json& args) {
    const Json* camp = studio_camp(s, args);
    if (camp == nullptr) return op_failure(s, "addCompletedCampDays needs a known `campId`.");
    add_completed(s, completed_day_ids_from_workspace(*camp, object_or_empty(args, "runtime")));
    s.mark_changed();
    return op_answer(s);
  });
  // The deliverable's change set is computed from the current vault and applied before the node's
  // evidence count is raised.
  add_op(table, "recordCampDeliverable", [](Studio& s, const Json& args) {
    const Json* camp = studio_camp(s, args);
    if (camp == nullptr) return op_failure(s, "recordCampDeliverable needs a known `campId`.");
    const Json changes = record_camp_deliverable(s.vault().doc(), *camp, integer_or(args, "dayIndex", 1),
                                                 string_or(args, "content"), string_or(args, "coachLetter"),
                                                 clock_of(args));
    apply_changes(s, changes);
    // One more piece of action evidence for the camp's main node (no event).
    const std::string track = string_or(*camp, "trackID", s.vault().activeTrackId());
    const std::string node = string_or(*camp, "primaryNodeId");
    if (!node.empty()) s.vault().track(track).node(node).actionEvidenceCount += 1;
    s.mark_changed();
    // `graduated` is true when the change set includes graduatedCampDates. `artifactId` is read
    // from the first entry of the change set's artifacts list.
    return op_answer(s, Json{{"graduated", changes.contains("graduatedCampDates")},
                             {"artifactId", changes["artifacts"][0]["id"]}});
  });
  // Runtime keys are treated as camp ids. The steps run in order: enrolled ids, then commerce from
  // the summary, then completed days, and graduations last. Graduations read the vault after the
  // new completions are added.
  add_op(table, "applyCampSync", [](Studio& s, const Json& args) {
    const Json& runtimes = object_or_empty(args, "runtimes");
    const Json& catalogue = catalogue_of(s, args);
    // Enrolled camps: the union of what the learner already had and what the backend grants.
    Json runtime_ids = Json::array();
    for (auto it = runtimes.begin(); it != runtimes.end(); ++it) runtime_ids.push_back(it.key());
    const Json& summary = object_or_empty(args, "summary");
    s.vault().set_value("enrolledCampIds",
                        sync_enrolled_camp_ids(arg(s.vault().doc(), "enrolledCampIds"), arg(summary, "ownedProgramSlugs"),
                                               runtime_ids, object_or_empty(args, "entitlements")));
    // An empty summary leaves proPassActive and credits untouched.
    if (!summary.empty()) {
      s.vault().set_value("proPassActive", bool_or(summary, "isMember", false));
      if (const Json* credits = member(summary, "remainingCredits"); credits != nullptr && credits->is_number()) {
        // Credits are taken only when the summary holds a number, and they are clamped at zero, so
        // -3 is stored as 0.
        s.vault().set_value("campCreditsRemaining", std::max(0LL, integer_or(summary, "remainingCredits", 0)));
      }
    }
    for (auto it = runtimes.begin(); it != runtimes.end(); ++it) {
      // Runtimes whose id is not in the active catalogue add no completed days.
      if (const Json* camp = find_camp(catalogue, it.key())) {
        add_completed(s, completed_day_ids_from_workspace(*camp, it.value()));
      }
    }
    apply_changes(s, apply_camp_graduations(s.vault().doc(), catalogue, last_submitted_at(runtimes), clock_of(args)));
    s.mark_changed();
    return op_answer(s);
  });
  // A credit is spent only when the camp is newly added, `useCredit` is true and the balance is
  // above zero. Enrolling again answers added false and spends nothing.
  add_op(table, "enrollCampLocally", [](Studio& s, const Json& args) {
    const std::string id = string_or(args, "campId");
    if (id.empty()) return op_failure(s, "enrollCampLocally needs a `campId`.");
    Json& enrolled = vault_key(s, "enrolledCampIds", true);
    const bool added = !list_contains(enrolled, id);
    if (added) {
      enrolled.push_back(id);
      const long long credits = integer_or(s.vault().doc(), "campCreditsRemaining", 0);
      if (bool_or(args, "useCredit", false) && credits > 0) s.vault().set_value("campCreditsRemaining", credits - 1);
    }
    s.mark_changed();
    return op_answer(s, Json{{"added", added}});
  });
  add_op(table, "addEnrolledCamp", [](Studio& s, const Json& args) {
    const std::string id = string_or(args, "campId");
    if (id.empty()) return op_failure(s, "addEnrolledCamp needs a `campId`.");
    add_unique(vault_key(s, "enrolledCampIds", true), id);
    s.mark_changed();
    return op_answer(s);
  });
  // Each field is applied only when it has the right type. A non-boolean pass flag or a
  // non-numeric credit count is ignored, and negative credits are clamped to 0.
  add_op(table, "setCampCommerce", [](Studio& s, const Json& args) {
    if (const Json* v = member(args, "proPassActive"); v != nullptr && v->is_boolean()) {
      s.vault().set_value("proPassActive", *v);
    }
    if (const Json* v = member(args, "campCreditsRemaining"); v != nullptr && v->is_number()) {
      s.vault().set_value("campCreditsRemaining", std::max(0LL, integer_or(args, "campCreditsRemaining", 0)));
    }
    s.mark_changed();
    return op_answer(s);
  });
  // The snapshot id "snap-pre-" plus campId allows one baseline per camp in the active track. A
  // second call answers taken false and does not mark the studio changed.
  add_op(table, "takePreCampBaseline", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    if (camp_id.empty()) return op_failure(s, "takePreCampBaseline needs a `campId`.");
    TrackState& track = s.vault().track(s.vault().activeTrackId());
    const std::string id = "snap-pre-" + camp_id;
    for (const Json& snap : track.snapshots) {
      if (string_or(snap, "id") == id) return op_answer(s, Json{{"taken", false}});
    }
    // Only the exact "zh-Hans" locale gets the Chinese label. Every other locale gets the English
    // one.
    const bool zh = string_or(args, "locale", "zh-Hans") == "zh-Hans";
    track.snapshots.push_back(learner::track_snapshot(track, id, zh ? "入营前基线" : "Pre-Camp Baseline", "pre_camp",
                                                      camp_id, format_iso_ms(number_or(args, "now", 0))));
    s.mark_changed();
    return op_answer(s, Json{{"taken", true}});
  });
  // When the review routine fails, its error is returned and the vault stays as it was.
  add_op(table, "completePostCampReview", [](Studio& s, const Json& args) {
    Json result = complete_post_camp_review(s.vault().doc(), string_or(args, "reviewId"), string_or(args, "text"),
                                            clock_of(args));
    if (!bool_or(result, "ok", false)) return op_failure(s, string_or(result, "error"));
    apply_changes(s, result["changes"]);
    s.mark_changed();
    const Json& review = result["review"];
    const std::string node = string_or(review, "nodeId");
    // An open_expression event is recorded only when the review names a node and `operationId` is
    // not blank. The operation id is trimmed before it is stored.
    if (!node.empty() && !text::is_blank(string_or(args, "operationId"))) {
      Json ev = Json{{"operationId", std::string(text::trim(string_or(args, "operationId")))},
                     {"eventKind", "open_expression"},
                     {"trackId", string_or(review, "trackId", s.vault().activeTrackId())},
                     {"nodeId", node},
                     {"createdAt", format_iso_ms(number_or(args, "now", 0))}};
      s.record_event(std::move(ev), number_or(args, "now", 0));
    }
    return op_answer(s, Json{{"review", review}});
  });
  // The composed text is built from the stored draft and form draft, not from text in the
  // arguments.
  add_op(table, "prepareCoachTurn", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    if (camp_id.empty()) return op_failure(s, "prepareCoachTurn needs a `campId`.");
    const std::string day = day_id(camp_id, integer_or(args, "dayIndex", 1));
    const std::string draft = draft_of(s, day);
    const Json form = form_draft_of(s, day);
    const std::string composed = compose_form_text(FormInput{arg(args, "fields"), draft, form});
    Json context = nullptr;
    std::string redacted;
    // Redaction and the draft context are made only when `attach` is set and the text is not
    // blank. Otherwise redacted stays "" and draftContext null.
    if (bool_or(args, "attach", false) && !text::is_blank(composed)) {
      redacted = redact_coach_draft(composed);
      context = build_coach_draft_context(composed, arg(args, "lessonActivityId"), string_or(args, "consentedAt"));
    }
    Json& initial = vault_key(s, "campInitialDrafts", false);
    // Any non-blank composed text becomes the initial draft if the day has none yet, with no
    // 18-unit minimum. Only this write marks the studio changed.
    if (!text::is_blank(composed) && !initial.contains(day)) {
      initial[day] = composed;
      s.mark_changed();
    }
    return op_answer(s, Json{{"composed", composed}, {"redacted", redacted}, {"draftContext", std::move(context)}});
  });
  // The message must be an object. A missing or non-array thread starts as an empty list.
  add_op(table, "appendCoachMessage", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    const Json& message = arg(args, "message");
    if (camp_id.empty() || !message.is_object()) return op_failure(s, "appendCoachMessage needs `campId` and `message`.");
    Json& threads = vault_key(s, "coachThreads", false);
    if (!threads[camp_id].is_array()) threads[camp_id] = Json::array();
    threads[camp_id].push_back(message);
    s.mark_changed();
    return op_answer(s);
  });
  // Every message whose id matches is removed, walking backward so erasing stays index-safe. The
  // studio is marked changed even when nothing matched.
  add_op(table, "removeCoachMessage", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    const std::string id = string_or(args, "messageId");
    Json& threads = vault_key(s, "coachThreads", false);
    if (threads.contains(camp_id) && threads[camp_id].is_array()) {
      Json& list = threads[camp_id];
      for (std::size_t i = list.size(); i-- > 0;) {
        if (string_or(list[i], "id") == id) list.erase(i);
      }
    }
    s.mark_changed();
    return op_answer(s);
  });
  // A non-array `messages`, null included, leaves the camp with an empty thread.
  add_op(table, "replaceCoachThread", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    if (camp_id.empty()) return op_failure(s, "replaceCoachThread needs a `campId`.");
    const Json& messages = arg(args, "messages");
    vault_key(s, "coachThreads", false)[camp_id] = messages.is_array() ? messages : Json::array();
    s.mark_changed();
    return op_answer(s);
  });
  // Non-empty strings are stored as they are, and numbers as their dumped text, so 42 becomes
  // "42". Empty strings, null and other types remove the camp's entry.
  add_op(table, "setCoachThreadId", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    if (camp_id.empty()) return op_failure(s, "setCoachThreadId needs a `campId`.");
    Json& ids = vault_key(s, "coachThreadIds", false);
    const Json& thread = arg(args, "threadId");
    if (thread.is_string() && !thread.get_ref<const std::string&>().empty()) ids[camp_id] = thread;
    else if (thread.is_number()) ids[camp_id] = thread.dump();
    else ids.erase(camp_id);
    s.mark_changed();
    return op_answer(s);
  });
  // Every object message in the camp's thread is marked withdrawn with its draft preview flag off.
  // Non-object entries are skipped.
  add_op(table, "markCoachConsentsWithdrawn", [](Studio& s, const Json& args) {
    const std::string camp_id = string_or(args, "campId");
    Json& threads = vault_key(s, "coachThreads", false);
    if (threads.contains(camp_id) && threads[camp_id].is_array()) {
      for (Json& m : threads[camp_id]) {
        if (!m.is_object()) continue;
        m["attachedDraftPreview"] = false;
        m["materialState"] = "withdrawn";
      }
    }
    s.mark_changed();
    return op_answer(s);
  });
}

void register_selectors(FunctionTable& table) {
  // Null is returned for an unknown camp. The syllabus reads the studio's vault, not one from the
  // arguments.
  add_selector(table, "campSyllabus", [](const Studio& s, const Json& args) -> Json {
    const Json* camp = studio_camp(s, args);
    if (camp == nullptr) return nullptr;
    return camp_syllabus(*camp, object_or_empty(args, "runtime"), s.vault().doc());
  });
  // Uses the same defaults as campWorkbenchDayOf: mainland true, hasAccess false, locale "zh-Hans"
  // and day 1.
  add_selector(table, "campWorkbenchDay", [](const Studio& s, const Json& args) -> Json {
    const Json* camp = studio_camp(s, args);
    if (camp == nullptr) return nullptr;
    const std::string locale = string_or(args, "locale", "zh-Hans");
    const WorkbenchContext ctx{bool_or(args, "mainland", true), bool_or(args, "hasAccess", false), locale};
    return workbench_day_view(*camp, object_or_empty(args, "runtime"), s.vault().doc(), integer_or(args, "dayIndex", 1),
                              ctx);
  });
  // The form's state for the screen; `full` adds the texts and form data the
  // flows send (the screen leaves them out: they are as long as the draft).
  add_selector(table, "campFormState", [](const Studio& s, const Json& args) -> Json {
    // The day's draft and form draft come from the vault, while the field definitions come from
    // the arguments.
    const std::string day = string_or(args, "dayId");
    const std::string draft = draft_of(s, day);
    const Json form = form_draft_of(s, day);
    const FormInput in{arg(args, "fields"), draft, form};
    const Json* primary = primary_field(in.fields);
    const auto branch = active_branch_field(in);
    // Validation runs every time. Without `full` only its error, or null when ok, is sent.
    Json validation = validate_form_submission(in);
    Json out = Json{{"primaryField", primary != nullptr ? Json(string_or(*primary, "name")) : Json(nullptr)},
                    {"formDraft", form},
                    {"hasAnyText", form_has_any_text(in)},
                    {"isComplete", form_is_complete(in)},
                    {"activeBranchField", branch ? Json(*branch) : Json(nullptr)},
                    {"validationError", bool_or(validation, "ok", false) ? Json(nullptr) : validation["error"]}};
    if (bool_or(args, "full", false)) {
      out["draft"] = draft;
      out["composedText"] = compose_form_text(in);
      out["draftFormData"] = draft_form_data(in);
      out["validation"] = std::move(validation);
    }
    return out;
  });
  // The syllabus rows are built first and passed as the sunburst's days, so the sunburst follows
  // the same rows as campSyllabus.
  add_selector(table, "campDaySunburst", [](const Studio& s, const Json& args) -> Json {
    const Json* camp = studio_camp(s, args);
    if (camp == nullptr) return nullptr;
    const Json syllabus = camp_syllabus(*camp, object_or_empty(args, "runtime"), s.vault().doc());
    return camp_sunburst(*camp, syllabus["rows"], bool_or(args, "preview", false), string_or(args, "locale", "zh-Hans"),
                         arg(args, "stageSizes"));
  });
  // The catalogue comes from the active track and locale. Only the clamped timezone offset is
  // used.
  add_selector(table, "dailyCampRows", [](const Studio& s, const Json& args) -> Json {
    return daily_camp_rows(catalogue_of(s, args), s.vault().doc(), object_or_empty(args, "runtimes"),
                           string_or(args, "dateKey"), clock_of(args).timezone_offset);
  });
  // `trackId` defaults to the active track.
  add_selector(table, "postCampReviews", [](const Studio& s, const Json& args) -> Json {
    return post_camp_review_list(s.vault().doc(), string_or(args, "trackId", s.vault().activeTrackId()),
                                 string_or(args, "todayKey"), string_or(args, "chosenId"));
  });
  add_selector(table, "campWall", [](const Studio& s, const Json& args) -> Json {
    return camp_wall(catalogue_of(s, args), s.vault().doc(), object_or_empty(args, "runtimes"),
                     string_or(args, "leadProgramSlug"));
  });
  add_selector(table, "enrolledCamps", [](const Studio& s, const Json& args) -> Json {
    return enrolled_camp_list(catalogue_of(s, args), s.vault().doc(), object_or_empty(args, "runtimes"));
  });
  // The works come from the arguments and the artifacts from the vault.
  add_selector(table, "worksArchive", [](const Studio& s, const Json& args) -> Json {
    return works_archive(arg(args, "works"), arg(s.vault().doc(), "artifacts"), catalogue_of(s, args),
                         string_or(args, "query"));
  });
  // The day view is built first so the handcard uses the view's dayId, fields and texts. When the
  // composed answer is empty, the view's placeholder is used instead.
  add_selector(table, "campDayHandcardFor", [](const Studio& s, const Json& args) -> Json {
    const Json* camp = studio_camp(s, args);
    if (camp == nullptr) return nullptr;
    const std::string locale = string_or(args, "locale", "zh-Hans");
    const WorkbenchContext ctx{bool_or(args, "mainland", true), bool_or(args, "hasAccess", false), locale};
    const Json view = workbench_day_view(*camp, object_or_empty(args, "runtime"), s.vault().doc(),
                                         integer_or(args, "dayIndex", 1), ctx);
    const std::string day = string_or(view, "dayId");
    const std::string composed =
        compose_form_text(FormInput{view["fields"], draft_of(s, day), form_draft_of(s, day)});
    DayHandcard card{string_or(*camp, "title"),
                     string_or(view, "lessonTitle"),
                     string_or(*camp, "finalDeliverable"),
                     string_or(view, "coreIdea"),
                     string_or(view, "cardName"),
                     composed.empty() ? string_or(view, "placeholder") : composed,
                     view["tips"],
                     object_or_empty(args, "labels")};
    // The stem joins the camp id and the view's day index, so camp "c1", day 3 gives "c1-day-3".
    return Json{{"stem", string_or(*camp, "id") + "-day-" + std::to_string(integer_or(view, "dayIndex", 1))},
                {"content", day_handcard_markdown(card)}};
  });
  add_selector(table, "artifactHandcardFor", [](const Studio& s, const Json& args) -> Json {
    const std::string id = string_or(args, "artifactId");
    for (const Json& a : array_or_empty(s.vault().doc(), "artifacts")) {
      // The first artifact with a matching id wins. An empty id never matches, and null is
      // returned when nothing is found.
      if (string_or(a, "id") == id && !id.empty()) {
        return Json{{"stem", id}, {"content", artifact_handcard_markdown(string_or(a, "title"), string_or(a, "content"))}};
      }
    }
    return nullptr;
  });
  add_selector(table, "coachDraftPreview", [](const Studio& s, const Json& args) -> Json {
    const std::string day = day_id(string_or(args, "campId"), integer_or(args, "dayIndex", 1));
    const std::string composed = compose_form_text(FormInput{arg(args, "fields"), draft_of(s, day), form_draft_of(s, day)});
    std::string redacted = redact_coach_draft(composed);
    // The length counts UTF-16 units of the redacted text, not of the composed text.
    const auto length = text::utf16_length(redacted);
    return Json{{"text", std::move(redacted)}, {"length", length}};
  });
}

}  // namespace

// Operations are registered before selectors.
void register_camp_studio_functions(FunctionTable& table) {
  register_operations(table);
  register_selectors(table);
}

}  // namespace studio
