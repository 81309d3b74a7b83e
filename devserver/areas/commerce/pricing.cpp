/*
 * Prices, currencies, channels and order lifetimes come from commerce/prices.json through
 * area_json. market() builds each of the two markets once, into function-local statics. Each price
 * lookup reads the JSON again and throws std::logic_error when the market or the key is missing or
 * the key is not an integer. camp_price chooses the key by the program's length and by the VIP
 * flag. amount_display formats minor units, and the membership settings are top-level keys with
 * defaults.
 */
#include "areas/commerce/pricing.h"

#include "areas/area_data.h"

#include <cstdio>
#include <stdexcept>

namespace studio::devserver::commerce {
namespace {

const Json& prices() { return area_json("commerce/prices.json"); }

const Json& market_json(const std::string& name) {
  const Json* m = member(object_or_empty(prices(), "markets"), name);
  if (m == nullptr) throw std::logic_error("prices.json has no market " + name);
  return *m;
}

long long price(const Market& m, const char* key) {
  const Json* v = member(market_json(m.name), key);
  if (v == nullptr || !v->is_number_integer()) throw std::logic_error(std::string("prices.json lacks ") + key);
  return v->get<long long>();
}

Market load(const std::string& name) {
  const Json& j = market_json(name);
  // expiresAfterMinutes defaults to 15 and is turned into milliseconds: 15 × 60'000 = 900'000.
  Market m{name, string_or(j, "currency"), {}, integer_or(j, "expiresAfterMinutes", 15) * 60'000};
  for (const Json& c : array_or_empty(j, "channels")) m.channels.push_back(c.get<std::string>());
  return m;
}

}  // namespace

const Market& market(const std::string& name) {
  static const Market mainland = load("mainland");
  static const Market international = load("international");
  // Any name other than "mainland" returns the international market; it does not throw.
  return name == "mainland" ? mainland : international;
}

long long camp_price(const Market& m, const camps::Program& program, bool vip) {
  // Programs of 14 days or more use the mastery keys, so 7 days → sprint7d or sprint7dVip, and 14
  // days → mastery14d or mastery14dVip.
  const bool long_camp = program.duration_days >= 14;
  if (long_camp) return price(m, vip ? "mastery14dVip" : "mastery14d");
  return price(m, vip ? "sprint7dVip" : "sprint7d");
}

long long annual_pass_price(const Market& m) { return price(m, "annualPass"); }

std::string amount_display(long long minor, const std::string& currency) {
  char buf[48];
  if (currency == "CNY") {
    // Whole yuan drop the cents: 9900 → "¥99", while 9950 → "¥99.50".
    if (minor % 100 == 0) {
      std::snprintf(buf, sizeof buf, "¥%lld", minor / 100);
    } else {
      std::snprintf(buf, sizeof buf, "¥%lld.%02lld", minor / 100, minor % 100);
    }
    return buf;
  }
  // Other currencies always show two decimals: 2999 with "USD" → "USD 29.99".
  std::snprintf(buf, sizeof buf, "%s %lld.%02lld", currency.c_str(), minor / 100, minor % 100);
  return buf;
}

// When the keys are absent the defaults are 365 days and 4 credits; the title has no default
// beyond what string_or gives.
long long membership_days() { return integer_or(prices(), "membershipDays", 365); }
long long membership_credits() { return integer_or(prices(), "membershipCredits", 4); }
std::string membership_title() { return string_or(prices(), "membershipTitle"); }

}  // namespace studio::devserver::commerce
