// Dispatcher entries of the storefront and the community space.
//   Checkout   checkoutOffer {commerce, target, proPassActive, channel?}
//              readCheckoutOrder {answer}
//              checkoutOrderOutcome {answer, flow, stage, locale}
//              checkoutCreateFailure {failure: {errorCode, errorMessage}, target, flow, locale, webPortalUrl}
//              checkoutCachedOrderUsable {order, now}
//              yuanFromFen {amountFen}
//   Views      storeShelfOf {commerce, editionId, locale, catalogue, vault, runtimes, filter, chip, matchedCampId}
//              membershipViewOf {commerce, editionId, locale, proPassActive, campCreditsRemaining,
//                                membershipValidUntil, timezoneOffset}
//              orderSummariesOf {answer, locale, timezoneOffset}
//   Community  communityLabels {locale}; communitySpaceView {summary, locale}
//              communityPostDraft {text, topicTag, dayIndex, locale}; communityReplyDraft {text, locale}
//              communityAfterPost {posts, post, filter, locale}
//              communityMergePosts {current, page, append, blocked}
//              communityBlock {posts, replies, blocked, user, now, locale}
//              communityUnblock {blocked, userId, locale}
//              communityDayBadge {dayIndex, zeroBased, locale}
//              communityReportBody {targetType, targetId, reasonCode, note?}
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "camps/community_rules.h"
#include "camps/order_history.h"
#include "camps/store_checkout.h"
#include "camps/store_views.h"
#include "engine/iso_time.h"
#include "shell/locales.h"

#include <cmath>

namespace studio {
namespace {

using namespace camps;

// Returns a reference into `args` for `key`. A missing key yields a reference to one static null
// value, so callers always get a valid reference and downstream code sees JSON null.
const Json& arg(const Json& args, std::string_view key) {
  static const Json kNull;
  const Json* v = member(args, key);
  return v != nullptr ? *v : kNull;
}

// Accepts timezoneOffset only within -1440..1440 (24 * 60). Values outside that range, such as
// 2000, become 0 rather than being clamped, so the narrowing cast to int never receives an
// out-of-range value.
int offset_of(const Json& args) {
  const long long offset = integer_or(args, "timezoneOffset", 0);
  return (offset >= -24 * 60 && offset <= 24 * 60) ? static_cast<int>(offset) : 0;
}

// Every entry that takes a locale falls back to "zh-Hans" when the argument is absent.
std::string locale_of(const Json& args) { return string_or(args, "locale", "zh-Hans"); }

// Runs `fn` with the store context of the arguments (the copy table of the
// edition and locale).
template <typename Fn>
CoreResult with_store(const Json& args, Fn fn) {
  // A missing editionId selects "wexo-cn". If the copy lookup for the locale and edition fails,
  // its error becomes the entry's result and `fn` is never called.
  const std::string edition = string_or(args, "editionId", "wexo-cn");
  const std::string locale = locale_of(args);
  Result<Json> copy = copy_for(locale, edition);
  if (!copy) return Error{copy.error()};
  // StoreContext holds references and string views, so ctx is only valid while `edition`, `locale`
  // and `*copy` are alive. Its result is therefore wrapped here, before those locals go out of
  // scope.
  const StoreContext ctx{object_or_empty(args, "commerce"), edition, locale, *copy};
  return CoreResult(fn(ctx));
}

}  // namespace

// Every argument is read with a default, so a missing key changes values rather than failing the
// call. storeShelfOf and membershipViewOf go through with_store and can fail on the copy lookup;
// the other store entries pass their arguments straight on.
void register_store_functions(FunctionTable& table) {
  // proPassActive defaults to false, and a missing channel gives string_or's default.
  table.add("checkoutOffer", [](const Json& args) -> CoreResult {
    return CoreResult(checkout_offer(object_or_empty(args, "commerce"), object_or_empty(args, "target"),
                                     bool_or(args, "proPassActive", false), string_or(args, "channel")));
  });
  table.add("readCheckoutOrder",
            [](const Json& args) -> CoreResult { return CoreResult(read_checkout_order(arg(args, "answer"))); });
  // A missing flow means "qr" and a missing stage means "poll"; the answer is forwarded as raw
  // JSON.
  table.add("checkoutOrderOutcome", [](const Json& args) -> CoreResult {
    return CoreResult(checkout_order_outcome(arg(args, "answer"), string_or(args, "flow", "qr"),
                                             string_or(args, "stage", "poll"), locale_of(args)));
  });
  // The same "qr" default as in checkoutOrderOutcome applies, so both checkout entries agree on
  // the flow when the caller omits it.
  table.add("checkoutCreateFailure", [](const Json& args) -> CoreResult {
    return CoreResult(checkout_create_failure(object_or_empty(args, "failure"), object_or_empty(args, "target"),
                                              string_or(args, "flow", "qr"), locale_of(args),
                                              string_or(args, "webPortalUrl")));
  });
  // A missing `now` becomes 0.
  table.add("checkoutCachedOrderUsable", [](const Json& args) -> CoreResult {
    return CoreResult(cached_order_usable(object_or_empty(args, "order"), number_or(args, "now", 0)));
  });
  table.add("yuanFromFen", [](const Json& args) -> CoreResult {
    // amountFen arrives as a double. Non-finite values, or values of magnitude 1e15 or more,
    // become 0; otherwise the value is rounded to the nearest whole fen (1999.6 becomes 2000), so
    // llround never sees a value outside long long's range.
    const double fen = number_or(args, "amountFen", 0);
    return CoreResult(yuan_from_fen(std::isfinite(fen) && std::fabs(fen) < 1e15 ? std::llround(fen) : 0));
  });
  table.add("storeShelfOf", [](const Json& args) -> CoreResult {
    // The callback captures `args` by reference; this is valid because with_store calls it
    // synchronously. filter and chip both default to "all".
    return with_store(args, [&](const StoreContext& ctx) {
      return store_shelf(ctx, arg(args, "catalogue"), object_or_empty(args, "vault"), object_or_empty(args, "runtimes"),
                         string_or(args, "filter", "all"), string_or(args, "chip", "all"),
                         string_or(args, "matchedCampId"));
    });
  });
  table.add("membershipViewOf", [](const Json& args) -> CoreResult {
    return with_store(args, [&](const StoreContext& ctx) {
      // campCreditsRemaining defaults to 0. membershipValidUntil passes through as raw JSON (null
      // when absent), and offset_of applies its range check.
      return membership_view(ctx, bool_or(args, "proPassActive", false), integer_or(args, "campCreditsRemaining", 0),
                             arg(args, "membershipValidUntil"), offset_of(args));
    });
  });
  table.add("orderSummariesOf", [](const Json& args) -> CoreResult {
    // The raw answer is handed over untouched, with the same offset check as the membership view.
    return CoreResult(order_summaries(arg(args, "answer"), locale_of(args), offset_of(args)));
  });
}

// Most community arguments are forwarded as raw JSON through `arg`, which leaves type checks to
// the community rules. Only text, filter, append, now, zeroBased, note and locale are read as
// typed values with defaults.
void register_community_functions(FunctionTable& table) {
  table.add("communityLabels",
            [](const Json& args) -> CoreResult { return CoreResult(community_labels(locale_of(args))); });
  table.add("communitySpaceView", [](const Json& args) -> CoreResult {
    return CoreResult(community_space_view(arg(args, "summary"), locale_of(args)));
  });
  table.add("communityPostDraft", [](const Json& args) -> CoreResult {
    return CoreResult(
        community_post_draft(string_or(args, "text"), arg(args, "topicTag"), arg(args, "dayIndex"), locale_of(args)));
  });
  table.add("communityReplyDraft", [](const Json& args) -> CoreResult {
    return CoreResult(community_reply_draft(string_or(args, "text"), locale_of(args)));
  });
  table.add("communityAfterPost", [](const Json& args) -> CoreResult {
    // filter defaults to "all".
    return CoreResult(community_after_post(arg(args, "posts"), arg(args, "post"), string_or(args, "filter", "all"),
                                           locale_of(args)));
  });
  table.add("communityMergePosts", [](const Json& args) -> CoreResult {
    // append defaults to false; `blocked` is passed on so the merge can take account of blocked
    // users.
    return CoreResult(community_merge_posts(arg(args, "current"), arg(args, "page"), bool_or(args, "append", false),
                                            arg(args, "blocked")));
  });
  table.add("communityBlock", [](const Json& args) -> CoreResult {
    // `now` is turned into an ISO timestamp by format_iso_ms before the call, so a missing `now`
    // produces the timestamp for 0.
    return CoreResult(community_block(arg(args, "posts"), arg(args, "replies"), arg(args, "blocked"),
                                      arg(args, "user"), format_iso_ms(number_or(args, "now", 0)), locale_of(args)));
  });
  table.add("communityUnblock", [](const Json& args) -> CoreResult {
    return CoreResult(community_unblock(arg(args, "blocked"), arg(args, "userId"), locale_of(args)));
  });
  table.add("communityDayBadge", [](const Json& args) -> CoreResult {
    // zeroBased defaults to false.
    return CoreResult(
        community_day_badge(arg(args, "dayIndex"), bool_or(args, "zeroBased", false), locale_of(args)));
  });
  table.add("communityReportBody", [](const Json& args) -> CoreResult {
    // note is optional; when absent, string_or's default is passed.
    return CoreResult(community_report_body(arg(args, "targetType"), arg(args, "targetId"), arg(args, "reasonCode"),
                                            string_or(args, "note")));
  });
}

}  // namespace studio
