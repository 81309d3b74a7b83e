// Test helpers for the storefront suites: order requests and paying through
// test control.
#pragma once

#include "areas/camps/camp_test_helpers.h"

namespace studio::devserver::testing {

inline const std::string kSprint = "concise-expression-7d";
inline const std::string kOrders = "/api/mobile/v1/commerce/orders";
inline const std::string kPayPal = "/api/v1/commerce/international/orders";

// A mainland order of a camp; `extra` replaces or adds members.
inline Json camp_order(const std::string& slug, Json extra = Json::object()) {
  Json body{{"skuType", "camp"}, {"programSlug", slug}, {"useMemberVipPrice", false}, {"channel", "wechat_pay"},
            {"scene", "pc_qr"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
  return body;
}

inline const Json pass_order{{"skuType", "membership_365"}, {"programSlug", nullptr}, {"useMemberVipPrice", false},
                             {"channel", "alipay"}, {"scene", "pc_qr"}};

// Pays (mainland) or approves (international) an order: the answer.
inline Json test_pay(const TestBackend& s, const Json& order) {
  return s.post("/test-control/orders/" + string_or(order, "orderNo") + "/pay", Json::object()).json();
}

}  // namespace studio::devserver::testing
