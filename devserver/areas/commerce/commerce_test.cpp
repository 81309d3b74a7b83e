// The storefront over HTTPS: mainland QR orders paid through the simulated
// cashier or test control and polled until paid or expired, the annual pass
// with its VIP prices and camp credits, PayPal-style approve and capture,
// activation codes (valid, used, expired, revoked, unknown) and nobody
// reaching another account's orders.
#include "areas/commerce/commerce_test_helpers.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using namespace testing;

// Returns the slug of the first listed camp whose durationDays is 14, or an empty string when
// there is none; the caller asserts it found one before ordering it.
std::string fourteen_day_camp(const TestBackend& s, const std::string& token) {
  const Json camps = s.get("/api/mobile/v1/camps", token).json()["camps"];
  for (const Json& c : camps) {
    if (c["durationDays"] == 14) return c["slug"];
  }
  return "";
}

// Walks one mainland camp order from creation through polling, double payment, ownership and
// history, then checks that an unpaid order lapses; the second learner is there only to show that
// another account sees none of it.
TEST(Commerce, AQrOrderIsPolledUntilPaidAndUnlocksTheCampOnce) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Learner bo = sign_up(s, "bo@example.com");
  const Json catalog = s.get("/api/mobile/v1/commerce/catalog", ada.token).json();
  EXPECT_EQ(catalog["isMember"], false);
  EXPECT_EQ(catalog["currency"], "CNY");
  EXPECT_EQ(catalog["annualPass"]["amountDisplay"], "¥368");

  // The Idempotency-style key "buy-1" lets the repeat below return the stored answer instead of
  // creating a second order; 9900 fen is the price the test expects the server to compute for the
  // sprint camp.
  HttpAnswer made = post_keyed(s, kOrders, camp_order(kSprint, {{"expectedAmountFen", 9900}}), ada.token, "buy-1");
  ASSERT_EQ(made.status, 200) << made.body;
  const Json order = made.json()["order"];
  EXPECT_EQ(order["status"], "pending");
  EXPECT_EQ(order["amountFen"], 9900);
  EXPECT_EQ(order["programTitle"], "三句话讲透");
  // rfind with position 0 is a prefix test: it returns 0 only when codeUrl starts with the local
  // HTTPS address.
  EXPECT_EQ(string_or(order["paymentPayload"], "codeUrl").rfind("https://localhost:", 0), 0u);
  const std::string path = kOrders + "/" + string_or(order, "orderNo");
  // Comparing raw bodies proves the replay returned exactly the first answer, including the same
  // random order number and pay key.
  EXPECT_EQ(post_keyed(s, kOrders, camp_order(kSprint, {{"expectedAmountFen", 9900}}), ada.token, "buy-1").body, made.body)
      << "the same key answers the same order";
  EXPECT_EQ(s.get(path, ada.token).json()["order"]["status"], "pending");
  // Another learner asking for this order number gets not-found rather than a permission error, so
  // order numbers cannot be probed across accounts.
  EXPECT_EQ(s.get(path, bo.token).code(), "ORDER_NOT_FOUND");
  // A mainland order number is not reachable through the international order path, even for its
  // owner.
  EXPECT_EQ(s.get(kPayPal + "/" + string_or(order, "orderNo"), ada.token).code(), "ORDER_NOT_FOUND");

  // test_pay posts to test control, which needs no token; the paid status comes back in the answer
  // itself.
  EXPECT_EQ(test_pay(s, order)["order"]["status"], "paid");
  // A second payment of an already paid order is answered with the same paid order rather than an
  // error.
  EXPECT_EQ(test_pay(s, order)["order"]["status"], "paid") << "paying twice changes nothing";
  const Json paid = s.get(path, ada.token).json()["order"];
  EXPECT_EQ(paid["status"], "paid");
  EXPECT_EQ(paid["entitlement"]["status"], "active");
  const Json entitlements = s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"];
  ASSERT_EQ(entitlements.size(), 1u);
  EXPECT_EQ(entitlements[0]["source"], "order");
  EXPECT_EQ(s.get("/api/mobile/v1/commerce/catalog", ada.token).json()["ownedProgramSlugs"][0], kSprint);
  // Once the entitlement exists, a fresh order for the same camp is refused before any price or
  // order is created.
  EXPECT_EQ(s.post(kOrders, camp_order(kSprint), ada.token).code(), "ALREADY_OWNED_PROGRAM");

  // An order nobody pays expires; polling reads "expired" and paying is refused.
  const Json lapsed = s.post(kOrders, camp_order("graceful-refusal-7d"), ada.token).json()["order"];
  // 16 / (24 * 60) of a day is 16 minutes; the test expects this to pass the mainland order's
  // expiry window, so the next read finds it expired.
  advance_days(s, 16.0 / (24 * 60), {});
  EXPECT_EQ(s.get(kOrders + "/" + string_or(lapsed, "orderNo"), ada.token).json()["order"]["status"], "expired");
  EXPECT_EQ(s.post("/test-control/orders/" + string_or(lapsed, "orderNo") + "/pay", Json::object()).code(),
            "ORDER_EXPIRED");

  // includeMainland=true keeps mainland orders in the list; without it the international-only
  // filter would return nothing here.
  const Json history = s.get("/api/mobile/v1/me/orders?includeMainland=true&limit=20", ada.token).json()["items"];
  ASSERT_EQ(history.size(), 2u);
  // The lapsed order was created last, so it comes first; the paid order follows with its channel
  // and yuan display.
  EXPECT_EQ(history[0]["orderNo"], lapsed["orderNo"]) << "newest first";
  EXPECT_EQ(history[1]["paymentSource"], "wechat_pay");
  EXPECT_EQ(history[1]["amountDisplay"], "¥99");
  EXPECT_TRUE(s.get("/api/mobile/v1/me/orders", bo.token).json()["items"].empty());
}

// Covers the annual pass: refusals before buying it, the VIP price after, and the four camp
// credits spent down to zero.
TEST(Commerce, TheAnnualPassBringsVipPricesAndCampCredits) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const std::string mastery = fourteen_day_camp(s, ada.token);
  ASSERT_FALSE(mastery.empty());
  // Asking for the VIP price without a membership is refused before any price comparison.
  EXPECT_EQ(s.post(kOrders, camp_order(mastery, {{"useMemberVipPrice", true}}), ada.token).code(), "MEMBERSHIP_INACTIVE");
  // 9800 is the VIP price checked below; quoting it without the VIP flag does not match the
  // regular price, so the order is refused.
  EXPECT_EQ(s.post(kOrders, camp_order(mastery, {{"expectedAmountFen", 9800}}), ada.token).code(), "PRICE_MISMATCH");
  EXPECT_EQ(s.post("/api/mobile/v1/me/membership/redeem-camp", {{"programSlug", kSprint}}, ada.token).code(),
            "MEMBERSHIP_INACTIVE");

  // pass_order has no programSlug and uses the alipay channel; its price is 36800 fen, shown as
  // ¥368 in the catalog.
  const Json pass = s.post(kOrders, pass_order, ada.token).json()["order"];
  EXPECT_EQ(pass["amountFen"], 36800);
  EXPECT_EQ(pass["programTitle"], "365 成长会员");
  test_pay(s, pass);
  const Json catalog = s.get("/api/mobile/v1/commerce/catalog", ada.token).json();
  EXPECT_EQ(catalog["isMember"], true);
  EXPECT_EQ(catalog["remainingCredits"], 4);
  EXPECT_FALSE(string_or(catalog, "membershipValidUntil").empty());

  // The same 9800 now matches because the account is a member and the VIP flag is set.
  HttpAnswer vip = s.post(kOrders, camp_order(mastery, {{"useMemberVipPrice", true}, {"expectedAmountFen", 9800}}),
                          ada.token);
  ASSERT_EQ(vip.status, 200) << vip.body;
  EXPECT_EQ(vip.json()["order"]["amountFen"], 9800);

  const std::string redeem = "/api/mobile/v1/me/membership/redeem-camp";
  // A keyed redemption spends one of the four credits, leaving 3; replaying the same key below
  // must not spend another.
  HttpAnswer used = post_keyed(s, redeem, {{"programSlug", kSprint}}, ada.token, "credit-1");
  ASSERT_EQ(used.status, 200) << used.body;
  EXPECT_EQ(used.json()["redemption"]["remainingCredits"], 3);
  // Identical bodies show the replay returned the stored answer, still reporting 3 credits
  // remaining.
  EXPECT_EQ(post_keyed(s, redeem, {{"programSlug", kSprint}}, ada.token, "credit-1").body, used.body);
  EXPECT_EQ(s.post(redeem, {{"programSlug", kSprint}}, ada.token).code(), "ALREADY_OWNED_PROGRAM");
  EXPECT_EQ(s.post(redeem, {{"programSlug", "no-such-camp"}}, ada.token).code(), "CAMP_NOT_FOUND");
  // Redeems other camps until the server refuses; with 3 credits left, three succeed and the
  // fourth attempt must fail with NO_CREDITS_AVAILABLE.
  int spent = 0;
  const Json camps = s.get("/api/mobile/v1/camps", ada.token).json()["camps"];
  for (const Json& c : camps) {
    if (c["slug"] == kSprint) continue;
    HttpAnswer a = s.post(redeem, {{"programSlug", c["slug"]}}, ada.token);
    // The only refusal the loop accepts is running out of credits; any other error code fails the
    // expectation and stops the loop.
    if (a.status != 200) {
      EXPECT_EQ(a.code(), "NO_CREDITS_AVAILABLE");
      break;
    }
    ++spent;
  }
  // Three spent here plus the sprint redemption above make the four credits of one pass.
  EXPECT_EQ(spent, 3) << "four credits in all";
  EXPECT_EQ(s.get("/api/mobile/v1/commerce/catalog", ada.token).json()["remainingCredits"], 0);
}

// The simulated cashier page is reached from the order's payUrl and accepts the payment only when
// the pay key in the form matches the order's key.
TEST(Commerce, TheSimulatedCashierPaysOnlyWithTheOrdersKey) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Json order = s.post(kOrders, camp_order(kSprint), ada.token).json()["order"];
  // payUrl has the form <base>/pay/<orderNo>?key=<payKey>, built by order_json for pending orders.
  const std::string url = order["paymentPayload"]["payUrl"];
  // Strips the scheme and host so the path can be requested against the test backend directly.
  const std::string page = url.substr(url.find("/pay/"));
  const std::string order_path = page.substr(0, page.find('?'));
  // Adding 4 skips the four characters of "key=" so only the key value remains.
  const std::string key = page.substr(page.find("key=") + 4);

  HttpAnswer shown = s.get(page);
  ASSERT_EQ(shown.status, 200) << shown.body;
  EXPECT_NE(shown.body.find(string_or(order, "orderNo")), std::string::npos);
  // A wrong key and a missing key are both answered with 404, so the page does not reveal that the
  // order exists.
  EXPECT_EQ(s.get(order_path + "?key=pay_wrong").status, 404);
  EXPECT_EQ(s.get(order_path).status, 404);

  RequestOptions form;
  form.method = "POST";
  form.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  form.body = "key=pay_wrong";
  // A form post with a wrong key is refused with 404, and the next line shows the order stayed
  // pending.
  EXPECT_EQ(s.request(order_path, form).status, 404);
  EXPECT_EQ(s.get(kOrders + "/" + string_or(order, "orderNo"), ada.token).json()["order"]["status"], "pending");
  form.body = "key=" + key;
  HttpAnswer paid = s.request(order_path, form);
  EXPECT_EQ(paid.status, 200) << paid.body;
  EXPECT_EQ(s.get(kOrders + "/" + string_or(order, "orderNo"), ada.token).json()["order"]["status"], "paid");
}

// Covers the international flow: test control only approves the order, and capture by its owner
// turns approved into paid.
TEST(Commerce, AnInternationalOrderIsCapturedOnlyAfterApproval) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Learner bo = sign_up(s, "bo@example.com");
  HttpAnswer made = post_keyed(s, kPayPal, {{"skuType", "camp"}, {"programSlug", kSprint}, {"provider", "paypal"}},
                               ada.token, "pp-1");
  ASSERT_EQ(made.status, 200) << made.body;
  const Json order = made.json()["order"];
  EXPECT_EQ(order["amountDisplay"], "USD 29.99");
  // International orders carry no fen amount; order_json sets amountFen only for CNY, and the
  // price is shown as USD 29.99.
  EXPECT_TRUE(order["amountFen"].is_null());
  EXPECT_EQ(string_or(order["paymentPayload"], "approveUrl").rfind("https://", 0), 0u);
  const std::string path = kPayPal + "/" + string_or(order, "orderNo");

  // Capturing before approval is refused with its own code, separate from the generic not-payable
  // error.
  EXPECT_EQ(s.post(path + "/capture", nullptr, ada.token).code(), "ORDER_NOT_APPROVED");
  // For an international order the same test-control pay call moves pending to approved, not to
  // paid.
  EXPECT_EQ(test_pay(s, order)["order"]["status"], "approved");
  // Another account's capture gets not-found, as with reads of a foreign order.
  EXPECT_EQ(s.post(path + "/capture", nullptr, bo.token).code(), "ORDER_NOT_FOUND");
  HttpAnswer captured = s.post(path + "/capture", nullptr, ada.token);
  ASSERT_EQ(captured.status, 200) << captured.body;
  EXPECT_EQ(captured.json()["order"]["status"], "paid");
  // A repeated capture answers the paid order instead of failing.
  EXPECT_EQ(s.post(path + "/capture", nullptr, ada.token).json()["order"]["status"], "paid");
  EXPECT_EQ(s.get(path, ada.token).json()["order"]["status"], "paid");
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"].size(), 1u);
  EXPECT_EQ(s.get("/api/mobile/v1/me/orders?includeMainland=false", ada.token).json()["items"].size(), 1u);
  // An international order is not reachable through the mainland order path.
  EXPECT_EQ(s.get(kOrders + "/" + string_or(order, "orderNo"), ada.token).code(), "ORDER_NOT_FOUND");
}

// Issues codes through test control in each state, redeems one in a loosely typed form, then
// checks that each refusal has its own code and leaves the code unused.
TEST(Commerce, ActivationCodesAreValidUsedExpiredRevokedOrUnknown) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Learner bo = sign_up(s, "bo@example.com");
  // Each call asks test control for new codes and returns the codes array; every use below takes
  // its first element.
  auto codes = [&](Json body) { return s.post("/test-control/activation-codes", body).json()["codes"]; };
  const std::string camp = codes({{"kind", "camp"}, {"programSlug", kSprint}})[0];
  const std::string spare = codes({{"kind", "camp"}, {"programSlug", kSprint}})[0];
  // expiresInDays of -1 issues a code that has already expired.
  const std::string expired = codes({{"kind", "camp"}, {"programSlug", kSprint}, {"expiresInDays", -1}})[0];
  const std::string revoked = codes({{"kind", "camp"}, {"programSlug", kSprint}})[0];
  ASSERT_EQ(s.post("/test-control/activation-codes/revoke", {{"code", revoked}}).status, 200);
  const std::string membership = codes({{"kind", "membership"}})[0];
  const std::string redeem = "/api/mobile/v1/activation-codes/redeem";

  // Builds the camp code as a person might type it, to show that redemption accepts it in this
  // form.
  std::string typed;  // lower case with spaces instead of dashes
  // The unsigned char cast keeps std::tolower defined for bytes above 127.
  for (char c : camp) typed += c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  HttpAnswer valid = s.post(redeem, {{"code", typed}}, ada.token);
  ASSERT_EQ(valid.status, 200) << valid.body;
  EXPECT_EQ(valid.json()["redemption"]["kind"], "camp");
  EXPECT_EQ(valid.json()["redemption"]["programSlug"], kSprint);
  // A redeemed camp still needs a cohort chosen, unlike an order-paid camp whose entitlement is
  // active at once.
  EXPECT_EQ(valid.json()["redemption"]["needsCohortSelection"], true);
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"][0]["source"], "activation_code");

  struct Case {
    const Learner* who;
    std::string code;
    const char* error;
  };
  // Cases run in order: the camp code was already used by ada above, and spare is refused for ada
  // only because she already owns the sprint camp.
  const std::vector<Case> refused = {
      {&bo, camp, "ACTIVATION_CODE_ALREADY_REDEEMED"},
      {&ada, camp, "ACTIVATION_CODE_ALREADY_REDEEMED"},
      {&bo, expired, "CODE_EXPIRED"},
      {&bo, revoked, "CODE_REVOKED"},
      {&bo, "WXC-AAAA-BBBB-CCCC-DDDD", "ACTIVATION_CODE_NOT_FOUND"},
      {&bo, "' OR 1=1 --", "ACTIVATION_CODE_NOT_FOUND"},
      {&ada, spare, "PROGRAM_ALREADY_ENTITLED"},
      {&bo, " - - ", "INVALID_BODY"},
      {&bo, std::string(65, 'A'), "INVALID_BODY"},
  };
  for (const auto& c : refused) {
    // Streaming the code into the failure message shows which case failed.
    EXPECT_EQ(s.post(redeem, {{"code", c.code}}, c.who->token).code(), c.error) << c.code;
  }
  // The same spare code that was refused for ada above now works for bo, so a refusal does not
  // consume the code.
  EXPECT_EQ(s.post(redeem, {{"code", spare}}, bo.token).status, 200) << "a refused code stays unused";

  HttpAnswer member = s.post(redeem, {{"code", membership}}, bo.token);
  ASSERT_EQ(member.status, 200) << member.body;
  EXPECT_EQ(member.json()["redemption"]["kind"], "membership");
  // A membership code starts a pass like a paid one, with four credits.
  EXPECT_EQ(member.json()["redemption"]["remainingCredits"], 4);
  EXPECT_EQ(s.get("/api/mobile/v1/commerce/catalog", bo.token).json()["isMember"], true);
}

// Sends malformed, unauthorised and unknown-target requests, each expected to get one specific
// error code and create no order.
TEST(Commerce, HostileInputGetsItsCodeAndChangesNothing) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  struct Case {
    std::string method, path;
    Json body;
    bool with_token;
    const char* code;
  };
  // Each case gives method, path, body, whether ada's token is sent, and the expected error code;
  // the test-control cases send no token.
  const std::vector<Case> cases = {
      {"GET", "/api/mobile/v1/commerce/catalog", nullptr, false, "UNAUTHORIZED"},
      {"POST", kOrders, camp_order(kSprint), false, "UNAUTHORIZED"},
      {"POST", kOrders, camp_order(kSprint, {{"skuType", "gift"}}), true, "INVALID_BODY"},
      {"POST", kOrders, camp_order(kSprint, {{"channel", "paypal"}}), true, "INVALID_BODY"},
      {"POST", kOrders, camp_order(kSprint, {{"expectedAmountFen", "9900"}}), true, "INVALID_BODY"},
      {"POST", kOrders, camp_order(kSprint, {{"expectedAmountFen", -1}}), true, "INVALID_BODY"},
      {"POST", kOrders, camp_order("no-such-camp"), true, "CAMP_NOT_FOUND"},
      {"POST", kOrders, camp_order(kSprint, {{"programSlug", 7}}), true, "INVALID_BODY"},
      {"POST", kPayPal, {{"skuType", "camp"}, {"programSlug", kSprint}, {"provider", "stripe"}}, true, "INVALID_BODY"},
      {"GET", kOrders + "/WX%27%20OR%201%3D1", nullptr, true, "ORDER_NOT_FOUND"},
      {"GET", kOrders + "/" + std::string(200, 'W'), nullptr, true, "ORDER_NOT_FOUND"},
      {"POST", kPayPal + "/PPnothing/capture", nullptr, true, "ORDER_NOT_FOUND"},
      {"GET", "/api/mobile/v1/me/orders?limit=many", nullptr, true, "INVALID_BODY"},
      {"POST", "/api/mobile/v1/activation-codes/redeem", {{"code", 42}}, true, "INVALID_BODY"},
      {"POST", "/test-control/activation-codes", {{"kind", "camp"}, {"programSlug", "no-such-camp"}}, false,
       "CAMP_NOT_FOUND"},
      {"POST", "/test-control/orders/nothing/pay", Json::object(), false, "ORDER_NOT_FOUND"},
  };
  // send picks the method at run time; an empty token string means the request goes without
  // authorisation.
  for (const auto& c : cases) {
    HttpAnswer a = s.send(c.method, c.path, c.body, c.with_token ? ada.token : "");
    EXPECT_EQ(a.code(), c.code) << c.method << " " << c.path << " " << c.body.dump() << " -> " << a.body;
  }
  // None of the refused requests left an order behind.
  EXPECT_TRUE(s.get("/api/mobile/v1/me/orders", ada.token).json()["items"].empty());
  // First use of key "k" creates an order for the sprint camp.
  EXPECT_EQ(post_keyed(s, kOrders, camp_order(kSprint), ada.token, "k").status, 200);
  // Reusing "k" with a different body, the pass order, is refused instead of replaying the camp
  // order or creating a new one.
  EXPECT_EQ(post_keyed(s, kOrders, pass_order, ada.token, "k").code(), "IDEMPOTENCY_KEY_REUSED");
  EXPECT_EQ(s.get("/api/mobile/v1/me/orders", ada.token).json()["items"].size(), 1u);
}

}  // namespace
}  // namespace studio::devserver
