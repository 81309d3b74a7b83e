// Dispatcher entries of the camp rules that need no vault. A camp is given as
// `camp` (a CampDefinition) or `campId` (+ `trackId`, `locale`) of a built-in
// track; a runtime as `runtime` ({workspace, progress, day}).
//   Forms      campFormRules {fields, mainText, formDraft} -> {primaryField,
//              hasAnyText, isComplete, composedText, activeBranchField, draftFormData}
//              validateCampForm {fields, mainText, formDraft} -> {ok, formData | error}
//              extractCampFormText {fields, formData} -> text | null
//   Access     campPrice {commerce, durationDays, proPassActive}
//              bestCampAccessBySlug / bestEntitlementsBySlug {current?, records}
//              campAccessNeedsRefetch {campId, access, entitlements, lastFetchAt, now}
//              campAccessCandidates {campId, access, entitlements}
//              campDirectoryCandidates {campId, directory, tried}
//              campSyncCohortMap {access, entitlements, summary?, directory?}
//              syncEnrolledCampIds {enrolled, ownedSlugs, runtimeCampIds, entitlements}
//   Days       campDayNumbering {camp, runtime?} -> {zeroBased, dayCount, loadingDayCount}
//              campResumeDay {camp, runtime?, completedDayIds}
//              completedDaysFromWorkspace {camp, runtime}
//              campDayStage {activity?, locallyDone, draft, formDraft}
//              mergeLoadedDayDrafts {fields, submission, localDraft, localForm, overwrite}
//              campSyllabusOf {camp, runtime?, vault}
//              campWorkbenchDayOf {camp, runtime?, vault, dayIndex, mainland, hasAccess, locale}
//              campSunburst {camp, days, preview?, locale?, stageSizes?}
//   Records    campDeliverableChanges {vault, camp, dayIndex, content, coachLetter?, now, timezoneOffset, locale}
//              campGraduationChanges {vault, catalogue, lastSubmittedAt, now, timezoneOffset, locale}
//              postCampReviewChanges {vault, reviewId, reflection, now, timezoneOffset, locale}
//   Views      dailyCampRowsOf {catalogue, vault, runtimes, dateKey, timezoneOffset}
//              postCampReviewListOf {vault, trackId, todayKey, chosenId?}
//              campWallOf {catalogue, vault, runtimes, leadProgramSlug?}
//              enrolledCampsOf {catalogue, vault, runtimes}
//              worksArchiveOf {works, artifacts, catalogue, query?}
//   Labels     campDurationLabel {durationDays, dailyMinutes, locale}; campDayLabel {dayIndex, locale}
//   Handcards  campDayHandcard {campTitle, lessonTitle, finalDeliverable, coreIdea, cardName,
//              answer, tips, labels} -> text; artifactHandcard {title, content} -> text
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "camps/camp_access.h"
#include "camps/camp_days.h"
#include "camps/camp_forms.h"
#include "camps/camp_handcard.h"
#include "camps/camp_labels.h"
#include "camps/camp_lookup.h"
#include "camps/camp_progress.h"
#include "camps/camp_records.h"
#include "camps/camp_sunburst.h"
#include "camps/camp_workbench.h"

namespace studio {
namespace {

using namespace camps;

// Registers the camp rule entries that work only on their arguments: each entry reads its named
// keys from the JSON `args` (falling back to defaults such as day 1, seven days or the "zh-Hans"
// locale), calls one camps routine and wraps the answer in a CoreResult. Entries that need a camp
// go through with_camp, which resolves it with camp_arg and answers an Error naming the entry when
// none is found, so the wrapped lambda always receives a camp object. Time-dependent record and
// view entries build their Clock through clock_of. No state is kept between calls: vaults,
// runtimes and catalogues all arrive in `args`.
const Json& arg(const Json& args, std::string_view key) {
  // A single static default Json backs every missing key, so the returned reference stays valid
  // after the call and callers never get a dangling temporary.
  static const Json kNull;
  const Json* v = member(args, key);
  return v != nullptr ? *v : kNull;
}

// An empty optional becomes JSON null rather than an empty string, so callers can tell "no value"
// apart from "".
Json optional_text(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// `now` defaults to 0 and `locale` to "zh-Hans". `timezoneOffset` is kept only within ±24*60, so
// 480 stays 480 while 2000 or -1500 become 0.
Clock clock_of(const Json& args) {
  Clock c;
  c.now_ms = number_or(args, "now", 0);
  const long long offset = integer_or(args, "timezoneOffset", 0);
  // The range test runs before the cast, so an out-of-range long long never reaches the int
  // conversion.
  c.timezone_offset = (offset >= -24 * 60 && offset <= 24 * 60) ? static_cast<int>(offset) : 0;
  c.locale = string_or(args, "locale", "zh-Hans");
  return c;
}

using CampFn = std::function<CoreResult(const Json& camp, const Json& args)>;

// `name` is captured as a raw pointer and used later in the error text, so it must outlive the
// table. Every call here passes a string literal.
CoreFunction with_camp(const char* name, CampFn fn) {
  return [name, fn = std::move(fn)](const Json& args) -> CoreResult {
    const Json* camp = camp_arg(args);
    // The entry stops here without calling `fn`, so the rule routines never see a missing camp.
    if (camp == nullptr) return Error{std::string(name) + " needs a `camp` object or a known `campId`."};
    return fn(*camp, args);
  };
}

}  // namespace

// Each entry is added under the exact key the callers send. Entries that can do without a camp
// take their lambda directly, and the ones that need a camp are wrapped in with_camp.
void register_camp_rule_functions(FunctionTable& table) {
  // --- forms
  table.add("campFormRules", [](const Json& args) -> CoreResult {
    // `fields` is passed as given, which may be null. `mainText` falls back to string_or's
    // default, and a missing or non-object `formDraft` becomes an empty object, so the form
    // routines always get a map of drafts.
    const FormInput in{arg(args, "fields"), string_or(args, "mainText"), object_or_empty(args, "formDraft")};
    const Json* primary = primary_field(in.fields);
    // `primaryField` is null when primary_field finds no field. Otherwise it is that field's
    // "name" string.
    return CoreResult(Json{{"primaryField", primary != nullptr ? Json(string_or(*primary, "name")) : Json(nullptr)},
                               {"hasAnyText", form_has_any_text(in)},
                               {"isComplete", form_is_complete(in)},
                               {"composedText", compose_form_text(in)},
                               {"activeBranchField", optional_text(active_branch_field(in))},
                               {"draftFormData", draft_form_data(in)}});
  });
  // Reads the same three inputs as campFormRules, so the validation and the rule summary always
  // judge the same form state.
  table.add("validateCampForm", [](const Json& args) -> CoreResult {
    const FormInput in{arg(args, "fields"), string_or(args, "mainText"), object_or_empty(args, "formDraft")};
    return CoreResult(validate_form_submission(in));
  });
  // Null is returned when extract_form_text finds no text, not an empty string.
  table.add("extractCampFormText", [](const Json& args) -> CoreResult {
    return CoreResult(optional_text(extract_form_text(arg(args, "fields"), arg(args, "formData"))));
  });

  // --- access
  table.add("campPrice", [](const Json& args) -> CoreResult {
    // A missing duration counts as 7 days, and an absent `proPassActive` as false.
    return CoreResult(camp_price(object_or_empty(args, "commerce"), integer_or(args, "durationDays", 7),
                                     bool_or(args, "proPassActive", false)));
  });
  // A missing `current` becomes an empty object, while `records` is handed over unchanged, even
  // when it is null.
  table.add("bestCampAccessBySlug", [](const Json& args) -> CoreResult {
    return CoreResult(best_access_by_slug(object_or_empty(args, "current"), arg(args, "records")));
  });
  // Built like bestCampAccessBySlug, but it applies best_entitlements_by_slug to the entitlement
  // records.
  table.add("bestEntitlementsBySlug", [](const Json& args) -> CoreResult {
    return CoreResult(best_entitlements_by_slug(object_or_empty(args, "current"), arg(args, "records")));
  });
  // `lastFetchAt` and `now` both default to 0 when absent.
  table.add("campAccessNeedsRefetch", [](const Json& args) -> CoreResult {
    return CoreResult(access_needs_refetch(string_or(args, "campId"), object_or_empty(args, "access"),
                                               object_or_empty(args, "entitlements"), number_or(args, "lastFetchAt", 0),
                                               number_or(args, "now", 0)));
  });
  // Missing `access` or `entitlements` become empty objects, so the routine always reads maps.
  table.add("campAccessCandidates", [](const Json& args) -> CoreResult {
    return CoreResult(access_candidates(string_or(args, "campId"), object_or_empty(args, "access"),
                                            object_or_empty(args, "entitlements")));
  });
  // `directory` and `tried` are passed as given, null included.
  table.add("campDirectoryCandidates", [](const Json& args) -> CoreResult {
    return CoreResult(directory_candidates(string_or(args, "campId"), arg(args, "directory"), arg(args, "tried")));
  });
  // `summary` and `directory` are optional and reach the routine as null when they are absent.
  table.add("campSyncCohortMap", [](const Json& args) -> CoreResult {
    return CoreResult(sync_cohort_map(object_or_empty(args, "access"), object_or_empty(args, "entitlements"),
                                          arg(args, "summary"), arg(args, "directory")));
  });
  // The three id lists are passed as given, and only `entitlements` is forced to an object.
  table.add("syncEnrolledCampIds", [](const Json& args) -> CoreResult {
    return CoreResult(sync_enrolled_camp_ids(arg(args, "enrolled"), arg(args, "ownedSlugs"),
                                                 arg(args, "runtimeCampIds"), object_or_empty(args, "entitlements")));
  });

  // --- days
  table.add("campDayNumbering", with_camp("campDayNumbering", [](const Json& camp, const Json& args) {
    // An absent runtime becomes an empty object. loading_day_count reads only the runtime, while
    // the other two counts also use the camp.
    const Json& runtime = object_or_empty(args, "runtime");
    return CoreResult(Json{{"zeroBased", runtime_zero_based(camp, runtime)},
                               {"dayCount", camp_day_count(camp, runtime)},
                               {"loadingDayCount", loading_day_count(runtime)}});
  }));
  // `completedDayIds` is passed through unchanged, so a missing list reaches resume_day as null.
  table.add("campResumeDay", with_camp("campResumeDay", [](const Json& camp, const Json& args) {
    return CoreResult(resume_day(camp, object_or_empty(args, "runtime"), arg(args, "completedDayIds")));
  }));
  // Works only from the camp and the runtime workspace and reads no stored completion list.
  table.add("completedDaysFromWorkspace", with_camp("completedDaysFromWorkspace", [](const Json& camp, const Json& args) {
    return CoreResult(completed_day_ids_from_workspace(camp, object_or_empty(args, "runtime")));
  }));
  // Takes no camp, so it is registered without with_camp.
  table.add("campDayStage", [](const Json& args) -> CoreResult {
    // A present but non-object `activity` is passed as nullptr, so it is treated exactly like an
    // absent one.
    const Json* activity = member(args, "activity");
    return CoreResult(day_stage(activity != nullptr && activity->is_object() ? activity : nullptr,
                                    bool_or(args, "locallyDone", false), string_or(args, "draft"),
                                    object_or_empty(args, "formDraft")));
  });
  // `localDraft` and `localForm` go through raw. `overwrite` defaults to false.
  table.add("mergeLoadedDayDrafts", [](const Json& args) -> CoreResult {
    return CoreResult(merge_loaded_day_drafts(arg(args, "fields"), object_or_empty(args, "submission"),
                                                  arg(args, "localDraft"), arg(args, "localForm"),
                                                  bool_or(args, "overwrite", false)));
  });
  // The vault is read from the arguments here, not from any stored studio.
  table.add("campSyllabusOf", with_camp("campSyllabusOf", [](const Json& camp, const Json& args) {
    return CoreResult(camp_syllabus(camp, object_or_empty(args, "runtime"), object_or_empty(args, "vault")));
  }));
  // Workbench flags default to mainland true and hasAccess false. The locale is copied into a
  // string so the context owns it.
  table.add("campWorkbenchDayOf", with_camp("campWorkbenchDayOf", [](const Json& camp, const Json& args) {
    const std::string locale = string_or(args, "locale", "zh-Hans");
    // The three values go into WorkbenchContext by position, so their order has to follow the
    // struct's field order.
    const WorkbenchContext ctx{bool_or(args, "mainland", true), bool_or(args, "hasAccess", false), locale};
    // `dayIndex` defaults to 1.
    return CoreResult(workbench_day_view(camp, object_or_empty(args, "runtime"), object_or_empty(args, "vault"),
                                             integer_or(args, "dayIndex", 1), ctx));
  }));
  // `days` and `stageSizes` are passed as given. `preview` defaults to false.
  table.add("campSunburst", with_camp("campSunburst", [](const Json& camp, const Json& args) {
    return CoreResult(camp_sunburst(camp, arg(args, "days"), bool_or(args, "preview", false),
                                       string_or(args, "locale", "zh-Hans"), arg(args, "stageSizes")));
  }));

  // --- records
  table.add("campDeliverableChanges", with_camp("campDeliverableChanges", [](const Json& camp, const Json& args) {
    // The change set is computed from the passed vault and camp. Nothing is stored here, and the
    // caller applies the result.
    return CoreResult(record_camp_deliverable(object_or_empty(args, "vault"), camp, integer_or(args, "dayIndex", 1),
                                                  string_or(args, "content"), string_or(args, "coachLetter"),
                                                  clock_of(args)));
  }));
  // Needs no single camp. `lastSubmittedAt` is a map that becomes empty when it is absent.
  table.add("campGraduationChanges", [](const Json& args) -> CoreResult {
    return CoreResult(apply_camp_graduations(object_or_empty(args, "vault"), arg(args, "catalogue"),
                                                 object_or_empty(args, "lastSubmittedAt"), clock_of(args)));
  });
  // Returns whatever complete_post_camp_review answers, error shape included.
  table.add("postCampReviewChanges", [](const Json& args) -> CoreResult {
    return CoreResult(complete_post_camp_review(object_or_empty(args, "vault"), string_or(args, "reviewId"),
                                                    string_or(args, "reflection"), clock_of(args)));
  });

  // --- views
  table.add("dailyCampRowsOf", [](const Json& args) -> CoreResult {
    // Only the clamped offset from clock_of is used, so an offset outside ±1440 counts as 0 here
    // too.
    return CoreResult(daily_camp_rows(arg(args, "catalogue"), object_or_empty(args, "vault"),
                                          object_or_empty(args, "runtimes"), string_or(args, "dateKey"),
                                          clock_of(args).timezone_offset));
  });
  // `chosenId` may be absent. It then reaches the routine as string_or's default.
  table.add("postCampReviewListOf", [](const Json& args) -> CoreResult {
    return CoreResult(post_camp_review_list(object_or_empty(args, "vault"), string_or(args, "trackId"),
                                                string_or(args, "todayKey"), string_or(args, "chosenId")));
  });
  // `leadProgramSlug` is optional and defaults through string_or.
  table.add("campWallOf", [](const Json& args) -> CoreResult {
    return CoreResult(camp_wall(arg(args, "catalogue"), object_or_empty(args, "vault"),
                                    object_or_empty(args, "runtimes"), string_or(args, "leadProgramSlug")));
  });
  // Built from the same three inputs as campWallOf, but without a lead slug.
  table.add("enrolledCampsOf", [](const Json& args) -> CoreResult {
    return CoreResult(enrolled_camp_list(arg(args, "catalogue"), object_or_empty(args, "vault"),
                                             object_or_empty(args, "runtimes")));
  });
  // `works` and `artifacts` go through raw. `query` is optional.
  table.add("worksArchiveOf", [](const Json& args) -> CoreResult {
    return CoreResult(
        works_archive(arg(args, "works"), arg(args, "artifacts"), arg(args, "catalogue"), string_or(args, "query")));
  });

  // --- labels
  table.add("campDurationLabel", [](const Json& args) -> CoreResult {
    // The routine's result is returned directly, without CoreResult wrapping. Defaults are 7 days,
    // 8 minutes and the "en" locale, not the "zh-Hans" used elsewhere.
    return camp_duration_label(integer_or(args, "durationDays", 7), integer_or(args, "dailyMinutes", 8),
                               string_or(args, "locale", "en"));
  });
  table.add("campDayLabel", [](const Json& args) -> CoreResult {
    // A missing index counts as day 1, in the "en" locale.
    return camp_day_label(integer_or(args, "dayIndex", 1), string_or(args, "locale", "en"));
  });

  // --- handcards
  table.add("campDayHandcard", [](const Json& args) -> CoreResult {
    // DayHandcard is filled by position, so the order of these eight values has to match the
    // struct's field order.
    DayHandcard card{string_or(args, "campTitle"), string_or(args, "lessonTitle"), string_or(args, "finalDeliverable"),
                     string_or(args, "coreIdea"),  string_or(args, "cardName"),    string_or(args, "answer"),
                     arg(args, "tips"),            object_or_empty(args, "labels")};
    return CoreResult(day_handcard_markdown(card));
  });
  table.add("artifactHandcard", [](const Json& args) -> CoreResult {
    // Title and content are the only inputs. Both default through string_or.
    return CoreResult(artifact_handcard_markdown(string_or(args, "title"), string_or(args, "content")));
  });
}

}  // namespace studio
