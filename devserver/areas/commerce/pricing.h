// What the storefront sells and its prices (commerce/prices.json): camps
// and the annual pass, per market, in minor units.
#pragma once

#include "areas/camps/camp_programs.h"

#include <string>
#include <vector>

namespace studio::devserver::commerce {

struct Market {
  std::string name;  // mainland | international
  std::string currency;
  std::vector<std::string> channels;
  long long expires_after_ms = 0;
};

const Market& market(const std::string& name);

// The price of a camp (by its length, regular or VIP) or of the annual pass.
long long camp_price(const Market& m, const camps::Program& program, bool vip);
long long annual_pass_price(const Market& m);

// "¥99" / "¥99.50" for CNY, "USD 29.99" otherwise.
std::string amount_display(long long minor, const std::string& currency);

long long membership_days();
long long membership_credits();
std::string membership_title();

}  // namespace studio::devserver::commerce
