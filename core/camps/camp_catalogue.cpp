/*
 * Builds the list of camps shown for a track. For the communication track, a catalogue embedded in
 * the binary is returned as is when it has entries. Every other track gets camps derived from the
 * bundle's program links; each link is joined with its curriculum entry by programSlug and given
 * localized texts, a target axis and per-day records. Texts come from localized_text for the
 * requested locale, with the bundle's default locale as fallback, and only zh-Hans selects the
 * Chinese fixed texts.
 */
#include "camps/camp_catalogue.h"

#include "api/embedded_content.h"
#include "engine/localized_text.h"

#include <string>

namespace studio {
namespace {

constexpr std::string_view kZh = "zh-Hans";

// Pads to two digits, so 3 gives "03" and 12 stays "12". Day ids then read like slug-d03.
std::string two_digits(long long n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

std::string text_of(const Json* rec, std::string_view key) {
  return rec != nullptr ? string_or(*rec, key) : std::string();
}

Json text_list_of(const Json* rec, std::string_view key) {
  Json out = Json::array();
  if (rec == nullptr) return out;
  for (const auto& item : array_or_empty(*rec, key)) {
    if (item.is_string()) out.push_back(item);
  }
  return out;
}

// Returns the first curriculum entry with a matching slug, or null when the bundle has no
// curriculum.
const Json* curriculum_for(const TrackBundle& bundle, const std::string& slug) {
  const Json* curriculum = bundle.programs_curriculum();
  if (curriculum == nullptr) return nullptr;
  for (const auto& entry : *curriculum) {
    if (string_or(entry, "programSlug") == slug) return &entry;
  }
  return nullptr;
}

// Without a follow-up question, three English prompts are used, even for zh-Hans. With one, the
// follow-up comes first, then two prompts in the locale.
Json sparring_capsules(const Json* day_text, bool zh) {
  const std::string follow_up = text_of(day_text, "socraticFollowUp");
  if (follow_up.empty()) {
    return Json::array({"Stress-test my draft structure and trade-offs",
                        "Surface any hidden assumptions or missing steps",
                        "Simulate a skeptical stakeholder pushback"});
  }
  if (zh) {
    return Json::array({follow_up, "帮我检查作业里有没有遗漏关键边界条件或可执行动作",
                        "给我抛出一个高压临场追问，检验我能不能接住"});
  }
  return Json::array({follow_up, "Stress-test my draft for missing constraints or vague claims",
                      "Throw me a realistic stakeholder curveball to test my draft"});
}

Json derived_days(const Json* curriculum, const std::string& slug, const std::string& core_idea,
                  std::string_view locale, std::string_view fallback, bool zh) {
  Json days = Json::array();
  if (curriculum == nullptr) return days;
  long long position = 0;
  for (const auto& day : array_or_empty(*curriculum, "days")) {
    // position counts every entry, including non-objects, so a day without dayNumber takes its
    // 1-based place in the list: the third entry becomes day 3.
    ++position;
    if (!day.is_object()) continue;
    const long long n = integer_or(day, "dayNumber", position);
    const Json* text = localized_text(object_or_empty(day, "i18n"), locale, fallback);
    std::string title = text_of(text, "title");
    if (title.empty()) title = "Day " + std::to_string(n);
    days.push_back(Json{
        {"id", slug + "-d" + two_digits(n)},
        {"dayIndex", n},
        {"isFreePreview", bool_or(day, "isFreePreview", false)},
        {"title", title},
        {"coreIdea", core_idea},
        {"microLesson", text_of(text, "microLesson")},
        {"deliverableTitle", zh ? "第 " + std::to_string(n) + " 天实战作业"
                                : "Day " + std::to_string(n) + " Deliverable"},
        {"deliverablePrompt", text_of(text, "deliverablePrompt")},
        {"deliverablePlaceholder",
         zh ? "先用你自己的话写下真实表达……" : "Draft your own concrete version first…"},
        {"selfCheckCriteria", text_list_of(text, "selfCheckCriteria")},
        {"aiSparringCapsules", sparring_capsules(text, zh)},
    });
  }
  return days;
}

std::string target_axis(const TrackBundle& bundle, const std::string& primary_node_id) {
  // The target axis is the primary node's pillar; failing that, the id of the first sorted pillar;
  // failing that, empty.
  if (const Json* node = bundle.node(primary_node_id)) {
    const std::string pillar = string_or(*node, "pillarId");
    if (!pillar.empty()) return pillar;
  }
  auto pillars = bundle.sorted_pillars();
  return pillars.empty() ? std::string() : string_or(*pillars.front(), "id");
}

Json derived_camp(const TrackBundle& bundle, const Json& link, std::string_view locale) {
  const std::string& fallback = bundle.default_locale();
  const bool zh = locale == kZh;
  const std::string slug = string_or(link, "programSlug");
  const Json* text = localized_text(link["i18n"], locale, fallback);
  std::string title = text_of(text, "title");
  if (title.empty()) title = slug;
  const Json* curriculum = curriculum_for(bundle, slug);
  // The curriculum's durationDays overrides the link's, which defaults to 7. dailyMinutes is then
  // 10 for 14 days or more, else 8.
  long long duration = integer_or(link, "durationDays", 7);
  if (curriculum != nullptr) duration = integer_or(*curriculum, "durationDays", duration);
  const std::string primary = string_or(link, "primaryNodeId");
  return Json{
      {"id", slug},
      {"trackID", bundle.id()},
      {"title", title},
      {"subtitle", text_of(text, "subtitle")},
      {"durationDays", duration},
      {"dailyMinutes", duration >= 14 ? 10 : 8},
      {"targetAxisID", target_axis(bundle, primary)},
      {"primaryNodeId", primary},
      {"nodeWeights", link["nodeWeights"]},
      {"tier", link["tier"]},
      {"finalDeliverable", text_of(text, "deliverableName")},
      {"symbol", track_badge(bundle.id()).badge_symbol},
      {"welcomeNote",
       zh ? "欢迎进入《" + title +
                "》。每天先用自己的话写出实战作业，随时和专属 AI "
                "教练推演打磨，结营完成平行复测见证蜕变。"
          : "Welcome to " + title +
                ". Draft your own thinking first each day, stress-test with Socratic AI Coach, "
                "and complete the graduation check to see your growth."},
      {"days", derived_days(curriculum, slug, title, locale, fallback, zh)},
  };
}

}  // namespace

const Json& builtin_communication_catalogue() {
  // The catalogue is built once, on first use, by the static initializer. A missing or unparsable
  // embedded file gives an empty array, and entries that are not objects are dropped.
  static const Json catalogue = [] {
    Json out = Json::array();
    auto text = embedded_content("camps/communication.json");
    if (!text) return out;
    auto doc = parse_json(*text);
    if (!doc || !doc->is_array()) return out;
    for (auto& camp : *doc) {
      if (camp.is_object()) out.push_back(std::move(camp));
    }
    return out;
  }();
  return catalogue;
}

Json build_camp_catalogue(const TrackBundle& bundle, std::string_view locale) {
  // An empty embedded catalogue falls back to derived camps. The embedded catalogue is returned
  // for every locale.
  if (bundle.id() == "communication" && !builtin_communication_catalogue().empty()) {
    return builtin_communication_catalogue();
  }
  Json camps = Json::array();
  for (const auto& link : bundle.program_links()) camps.push_back(derived_camp(bundle, link, locale));
  return camps;
}

}  // namespace studio
