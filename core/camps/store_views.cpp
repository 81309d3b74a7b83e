/*
 * Builds the JSON view models for the storefront shelf and the membership page from the commerce
 * profile, the locale's copy record, the catalogue and the vault. store_shelf first derives the
 * filter chips from the catalogue and reads back the single active chip. It then walks the
 * catalogue once to build the cards, count enrolments and assign cover tints, and finally picks a
 * hero camp and the pass card unless the view is enrolled-only. membership_view chooses its
 * heading, action and benefit list from whether the user is a member, whether the storefront is
 * preview-only and whether the edition is the mainland one. Most visible text comes from ctx.copy;
 * the rest are fixed strings chosen by locale or edition.
 */
#include "camps/store_views.h"

#include "camps/camp_access.h"
#include "camps/camp_days.h"
#include "camps/camp_labels.h"
#include "client/unicode_text.h"
#include "shell/formatting.h"

#include <algorithm>
#include <string>
#include <vector>

namespace studio::camps {
namespace {

// Shown in place of a price on preview-only storefronts. It is the same text in every locale.
constexpr const char* kPreviewOnly = "Preview Only";
// Cover tints cycle through six values, keyed by each camp's position in the catalogue.
constexpr int kCoverTints = 6;

// Only the exact tag "zh-Hans" selects the Chinese fixed strings; every other locale gets the
// English ones.
bool zh(const StoreContext& ctx) { return ctx.locale == "zh-Hans"; }
bool mainland(const StoreContext& ctx) { return ctx.edition == "wexo-cn"; }
// When the flag is missing, the storefront is a normal one that shows prices.
bool preview_only(const StoreContext& ctx) { return bool_or(ctx.commerce, "previewOnlyStorefront", false); }

// A key missing from the copy record yields string_or's default.
std::string copy_text(const StoreContext& ctx, std::string_view key) { return string_or(ctx.copy, key); }

std::string hook_of(const Json& camp) {
  const std::string hook = string_or(camp, "cardHook");
  // A blank cardHook, as judged by text::is_blank, falls back to the subtitle.
  return text::is_blank(hook) ? string_or(camp, "subtitle") : hook;
}

std::string day_chip_label(long long days, std::string_view locale) {
  struct Row {
    const char* locale;
    const char* seven;
    const char* fourteen;
  };
  static constexpr Row kRows[] = {{"zh-Hans", "7天实战营", "14天精修营"},
                                  {"ja", "7日間実践", "14日間マスタリー"},
                                  {"es", "Práctica 7D", "Maestría 14D"},
                                  {"de", "7-Tage-Praxis", "14-Tage-Kurs"},
                                  {"en", "7-Day Practice", "14-Day Mastery"}};
  // Starts from the last row (English). Only an exact locale match replaces it, so any unknown
  // locale gets the English labels.
  const Row* row = &kRows[4];
  for (const Row& r : kRows) {
    if (locale == r.locale) row = &r;
  }
  // Any duration of 14 days or more takes the long label (21 gives the fourteen-day text); shorter
  // durations take the seven-day label.
  return days >= 14 ? row->fourteen : row->seven;
}

// A camp counts as enrolled if its id appears in enrolledCampIds or if runtimes has any entry
// keyed by that id.
bool enrolled_in(const Json& vault, const Json& runtimes, std::string_view camp_id) {
  return list_contains(array_or_empty(vault, "enrolledCampIds"), camp_id) ||
         (runtimes.is_object() && member(runtimes, camp_id) != nullptr);
}

long long resume_of(const Json& camp, const Json& vault, const Json& runtimes, std::string_view camp_id) {
  // A camp with no runtime entry passes an empty object to resume_day.
  return resume_day(camp, object_or_empty(runtimes, camp_id), array_or_empty(vault, "completedDayIds"));
}

// long_form changes only the non-Chinese text, giving "Resume Day 3" instead of "Day 3"; the
// Chinese label is the same in both forms.
std::string resume_label(long long day, bool zh_hans, bool long_form) {
  if (zh_hans) return "继续第 " + std::to_string(day) + " 天";
  return (long_form ? "Resume Day " : "Day ") + std::to_string(day);
}

Json chips_of(const StoreContext& ctx, const Json& catalogue, std::string_view active) {
  Json chips = Json::array();
  std::vector<std::string> groups;
  // Collects distinct trimmed group names in first-seen order and ignores blank ones.
  for (const Json& camp : catalogue) {
    const std::string group(text::trim(string_or(camp, "groupName")));
    if (!group.empty() && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  auto add = [&](std::string id, std::string label) {
    const bool on = id == active;
    chips.push_back(Json{{"id", std::move(id)}, {"label", std::move(label)}, {"active", on}});
  };
  // When any camp has a group, the chips are "all" plus one "group:<name>" chip per group;
  // otherwise they are "all", days:7 and days:14. The two chip sets never mix.
  if (!groups.empty()) {
    add("all", zh(ctx) ? "全部训练营" : "All");
    for (const std::string& g : groups) add("group:" + g, g);
  } else {
    add("all", zh(ctx) ? "全部" : "All");
    add("days:7", day_chip_label(7, ctx.locale));
    add("days:14", day_chip_label(14, ctx.locale));
  }
  // An unknown chip shows everything.
  bool any = false;
  // Chip ids are distinct, so at most one chip can match `active`. If none does (for example
  // "days:7" while group chips are shown), the first chip, which is always "all", is switched on.
  for (const Json& c : chips) any = any || c["active"].get<bool>();
  if (!any) chips[0]["active"] = true;
  return chips;
}

bool chip_keeps(std::string_view chip, const Json& camp) {
  // Compares the camp's trimmed group name with the text after the six-character "group:" prefix.
  if (chip.rfind("group:", 0) == 0) return text::trim(string_or(camp, "groupName")) == chip.substr(6);
  // A missing durationDays counts as 7. The cut at 14 matches day_chip_label, so a camp's chip
  // agrees with its label.
  if (chip == "days:7") return integer_or(camp, "durationDays", 7) < 14;
  if (chip == "days:14") return integer_or(camp, "durationDays", 7) >= 14;
  // "all" and any unrecognised id keep every camp.
  return true;
}

Json hero_of(const StoreContext& ctx, const Json& camp, const Json& vault, const Json& runtimes, bool member) {
  const std::string id = string_or(camp, "id");
  const bool enrolled = enrolled_in(vault, runtimes, id);
  std::string action = "price";
  std::string label = camp_price(ctx.commerce, integer_or(camp, "durationDays", 7), member);
  // Priority order is: enrolled gives a resume action with the long label; otherwise a
  // preview-only storefront gives the copy's preview button; otherwise the action is the camp
  // price, at member pricing when applicable.
  if (enrolled) {
    action = "resume";
    label = resume_label(resume_of(camp, vault, runtimes, id), zh(ctx), true);
  } else if (preview_only(ctx)) {
    action = "preview";
    label = copy_text(ctx, "previewCurriculumBtn");
  }
  return Json{{"campId", id},
              {"badge", copy_text(ctx, "matchedHeroBadge")},
              {"previewBadge", preview_only(ctx) && !enrolled},
              {"title", string_or(camp, "title")},
              {"hook", hook_of(camp)},
              {"deliverable", string_or(camp, "finalDeliverable")},
              {"action", action},
              {"label", label}};
}

Json pass_card_of(const StoreContext& ctx, bool member, long long credits) {
  // preview applies only to non-members on preview-only storefronts. A member there sees the real
  // pass price, but still gets the preview footer, because the footer checks preview_only alone.
  const bool preview = preview_only(ctx) && !member;
  const std::string pass_price = string_or(ctx.commerce, "annualPassPrice");
  std::string footer;
  if (preview_only(ctx)) {
    footer = copy_text(ctx, "previewOnlyBadge") + " · " + pass_price;
  } else {
    footer = std::string(zh(ctx) ? "会员加购 " : "VIP ") + string_or(ctx.commerce, "sprint7dVipPrice") + " / " +
             string_or(ctx.commerce, "mastery14dVipPrice");
  }
  // Members get a null button; non-members get either the enabled activate button or, in preview
  // mode, a disabled button.
  Json button = nullptr;
  if (!member) {
    button = preview ? Json{{"label", copy_text(ctx, "previewPassDisabledBtn")}, {"disabled", true}}
                     : Json{{"label", copy_text(ctx, "activatePassBtn")}, {"disabled", false}};
  }
  // A member's title appends the credit count in parentheses, for example "<badge> (3)".
  return Json{{"member", member},
              {"title", member ? copy_text(ctx, "passActiveBadge") + " (" + std::to_string(credits) + ")"
                               : copy_text(ctx, "passBannerTitle")},
              {"price", preview ? kPreviewOnly : pass_price},
              {"description", copy_text(ctx, preview ? "previewPassBannerNote" : "passBannerDesc")},
              {"footer", footer},
              {"button", button}};
}

}  // namespace

Json store_shelf(const StoreContext& ctx, const Json& catalogue_in, const Json& vault, const Json& runtimes,
                 std::string_view filter, std::string_view chip, std::string_view matched_camp_id) {
  static const Json kNone = Json::array();
  // A catalogue that is not an array is treated as empty.
  const Json& catalogue = catalogue_in.is_array() ? catalogue_in : kNone;
  const bool member = bool_or(vault, "proPassActive", false);
  // Negative credit counts are clamped to 0.
  const long long credits = std::max(0LL, integer_or(vault, "campCreditsRemaining", 0));
  // Any filter other than "enrolled" behaves as "all".
  const bool enrolled_only = filter == "enrolled";

  // chips_of leaves exactly one chip active, and its id becomes the filter applied to the cards.
  // As a result, an unknown chip argument filters nothing.
  Json chips = chips_of(ctx, catalogue, chip);
  std::string active_chip = "all";
  for (const Json& c : chips) {
    if (c["active"].get<bool>()) active_chip = c["id"].get<std::string>();
  }

  Json cards = Json::array();
  long long enrolled_count = 0;
  std::size_t position = 0;
  for (const Json& camp : catalogue) {
    // Non-object entries are skipped and do not use up a tint position.
    if (!camp.is_object()) continue;
    const std::string id = string_or(camp, "id");
    const bool enrolled = enrolled_in(vault, runtimes, id);
    // The enrolment count and the tint position are both taken before filtering. So enrolledCount
    // covers the whole catalogue, and a camp keeps the same tint under any chip or filter; the
    // third object camp always gets tint 2.
    if (enrolled) ++enrolled_count;
    const std::size_t tint = position++ % kCoverTints;
    if ((enrolled_only && !enrolled) || !chip_keeps(active_chip, camp)) continue;
    const long long days = integer_or(camp, "durationDays", 7);
    const long long resume = enrolled ? resume_of(camp, vault, runtimes, id) : 0;
    // The corner shows the short resume label for enrolled camps, kPreviewOnly on preview
    // storefronts, and otherwise the camp's price.
    std::string corner = enrolled          ? resume_label(resume, zh(ctx), false)
                         : preview_only(ctx) ? kPreviewOnly
                                             : camp_price(ctx.commerce, days, member);
    cards.push_back(Json{{"campId", id},
                         {"tint", tint},
                         {"durationLabel", camp_duration_label(days, integer_or(camp, "dailyMinutes", 8), ctx.locale)},
                         {"corner", corner},
                         {"enrolled", enrolled},
                         {"resumeDay", enrolled ? Json(resume) : Json(nullptr)},
                         {"title", string_or(camp, "title")},
                         {"hook", hook_of(camp)},
                         {"deliverable", string_or(camp, "finalDeliverable")},
                         {"coverImage", string_or(camp, "coverImage")}});
  }

  Json hero = nullptr;
  Json pass = nullptr;
  // The hero and the pass card exist only in the "all" view; in the enrolled view both stay null.
  if (!enrolled_only) {
    const Json* matched = nullptr;
    // There is no break in this loop, so if several camps share the matched id, the last one wins.
    for (const Json& camp : catalogue) {
      if (camp.is_object() && string_or(camp, "id") == matched_camp_id) matched = &camp;
    }
    // Falls back to the first catalogue entry, but only if it is an object; otherwise the hero
    // stays null.
    if (matched == nullptr && !catalogue.empty() && catalogue[0].is_object()) matched = &catalogue[0];
    if (matched != nullptr) hero = hero_of(ctx, *matched, vault, runtimes, member);
    pass = pass_card_of(ctx, member, credits);
  }

  Json empty = nullptr;
  // The empty state appears only in the enrolled view, and only when no cards survive filtering.
  if (enrolled_only && cards.empty()) {
    empty = zh(ctx) ? Json{{"title", "还没有已入营的训练营"},
                           {"body", "可以先在首页滑卡或做 60 秒情境小测，再挑一门最贴近你当下沟通卡点的训练营入营实战。"}}
                    : Json{{"title", "No enrolled bootcamps yet"},
                           {"body", "Browse all bootcamps or check your Growth Map recommendation to start your first camp."}};
  }
  return Json{{"header",
               Json{{"eyebrow", zh(ctx) ? "专项训练" : "Focused practice"},
                    {"title", copy_text(ctx, "navCamps")},
                    {"lead", zh(ctx) ? "选择一个真实卡点，练到能够用在自己的对话里。"
                                     : "Choose one real-world challenge and practise it into action."}}},
              {"chips", chips},
              {"hero", hero},
              {"passCard", pass},
              {"cards", cards},
              {"empty", empty},
              {"enrolledCount", enrolled_count}};
}

Json membership_view(const StoreContext& ctx, bool member, long long credits, const Json& valid_until,
                     int timezone_offset) {
  // Negative credit counts are clamped to 0 before they appear in any heading.
  credits = std::max(0LL, credits);
  const bool preview = preview_only(ctx) && !member;
  const std::string pass_price = string_or(ctx.commerce, "annualPassPrice");
  const std::string vip7 = string_or(ctx.commerce, "sprint7dVipPrice");
  const std::string vip14 = string_or(ctx.commerce, "mastery14dVipPrice");

  std::string heading;
  // Mainland members get a fixed Chinese heading with the credit count whatever the locale;
  // members of other editions get the copy badge followed by English credit text.
  if (member && mainland(ctx)) {
    heading = "已开通 365 成长会员 · 剩余 " + std::to_string(credits) + " 个选营名额";
  } else if (member) {
    heading = copy_text(ctx, "passActiveBadge") + " · " + std::to_string(credits) + " camp credits remaining";
  } else if (preview) {
    heading = copy_text(ctx, "previewOnlyBadge") + " · " + pass_price;
  } else {
    heading = pass_price + (zh(ctx) ? " · 全年陪伴式成长" : " · Full-Year Action Learning Pass");
  }

  Json action;
  // The action kind is "camps" for members, "disabled" for preview non-members and "checkout"
  // otherwise.
  if (member) {
    action = Json{{"kind", "camps"}, {"label", zh(ctx) ? "前往训练营兑换名额" : "Redeem in Bootcamps"}};
  } else if (preview) {
    action = Json{{"kind", "disabled"}, {"label", copy_text(ctx, "previewPassDisabledBtn")}};
  } else {
    action = Json{{"kind", "checkout"}, {"label", copy_text(ctx, "activatePassBtn") + " · " + pass_price}};
  }

  Json benefits = Json::array();
  auto benefit = [&](std::string title, std::string body) {
    benefits.push_back(Json{{"title", std::move(title)}, {"body", std::move(body)}});
  };
  // Chinese benefits appear when either the edition is mainland or the locale is zh-Hans, so a
  // mainland edition shows them under any locale.
  if (mainland(ctx) || zh(ctx)) {
    benefit("全年任选 4 个专项训练营", "会员期内可用 4 个选营名额，自由兑换任意一门 7 天或 14 天训练营。");
    benefit("额外训练营 5 折专享价", "名额用完后再加购训练营：7 天营 " + vip7 + "，14 天营 " + vip14 + "。");
    benefit("训练营专属 AI 教练与作品打磨", "每天的实作先自己动笔，再由 AI 教练陪你一句句打磨。");
    benefit("跨阶段成长档案与多端同步", "作品、点评与成长地图在电脑端与手机端同号同步，随时回看。");
  } else {
    benefit("4 Any-Bootcamp Unlock Credits", "Four credits a year, each unlocking any 7- or 14-day bootcamp.");
    benefit("50% VIP Pricing on Extra Camps", "After your credits: 7-day camps " + vip7 + ", 14-day camps " + vip14 + ".");
    benefit("Draft-First Socratic AI Coach", "Write your attempt first; the coach helps you refine it line by line.");
    benefit("Living Growth Archive & History", "Works, feedback and your growth map stay in sync across devices.");
  }

  // A null valid_until, or an empty result from format_date, produces a null validUntil.
  const std::string until = valid_until.is_null() ? "" : format_date(valid_until, timezone_offset);
  return Json{{"title", copy_text(ctx, "passBannerTitle")},
              {"previewBadge", preview},
              {"heading", heading},
              {"description", copy_text(ctx, preview ? "previewPassBannerNote" : "passBannerDesc")},
              {"validUntilLabel", zh(ctx) ? "会员有效期至：" : "Active through: "},
              {"validUntil", until.empty() ? Json(nullptr) : Json(until)},
              {"action", action},
              {"benefits", benefits},
              {"activationCode", mainland(ctx)}};
}

}  // namespace studio::camps
