// Refunds over HTTPS: a refund takes back exactly the access its order
// granted (a camp and its enrollment, or a membership period with its
// credits and the camps bought with them), once, and only for the buyer.
#include "areas/commerce/commerce_test_helpers.h"

#include <gtest/gtest.h>

namespace studio::devserver {
namespace {

using namespace testing;

// Builds the refund route from the order's orderNo.
std::string refund_path(const Json& order) { return "/api/mobile/v1/me/orders/" + string_or(order, "orderNo") + "/refund"; }

// Creates a camp order with the learner's token and settles it through test_pay, then returns the
// paid order's JSON.
Json paid_camp_order(const TestBackend& s, const Learner& who, const std::string& slug) {
  const Json order = s.post(kOrders, camp_order(slug), who.token).json()["order"];
  return test_pay(s, order)["order"];
}

// Each test here owns at most one camp, so index 0 is that camp.
const Json& first_camp(const Json& access) { return access["access"]["camps"][0]; }

TEST(Refunds, ARefundWithdrawsTheCampItsOrderGrantedOnceAndOnlyForTheBuyer) {
  TestBackend s;
  Learner ada = sign_up(s, "ada@example.com");
  const Learner bo = sign_up(s, "bo@example.com");
  const Json cohort = make_cohort(s, kSprint, 0);
  const std::string cohort_id = cohort["cohortId"];
  const Json order = paid_camp_order(s, ada, kSprint);
  ASSERT_EQ(order["status"], "paid") << order.dump();
  // Choosing a cohort for the entitlement enrolls the learner, and that is what makes the
  // workspace answer 200 before the refund.
  const std::string entitlement_id = order["entitlement"]["id"];
  ASSERT_EQ(s.post("/api/mobile/v1/me/entitlements/" + entitlement_id + "/select-cohort", {{"cohortId", cohort_id}},
                   ada.token)
                .status,
            200);
  const std::string workspace = "/api/mobile/v1/me/camps/" + cohort_id + "/workspace";
  ASSERT_EQ(s.get(workspace, ada.token).status, 200);

  // Another account's refund attempt gets ORDER_NOT_FOUND, so a foreign order looks like one that
  // does not exist.
  EXPECT_EQ(s.post(refund_path(order), Json::object(), bo.token).code(), "ORDER_NOT_FOUND");
  EXPECT_EQ(s.get(workspace, ada.token).status, 200) << "another account's try changed nothing";

  // The idempotency key "refund-1" lets the replay below return the stored answer, compared byte
  // for byte.
  const HttpAnswer refunded = post_keyed(s, refund_path(order), {{"reason", "时间冲突"}}, ada.token, "refund-1");
  ASSERT_EQ(refunded.status, 200) << refunded.body;
  const Json& r = refunded.json()["order"];
  EXPECT_EQ(r["status"], "refunded");
  EXPECT_EQ(r["refund"]["status"], "refunded");
  // The refund covers the order's full amount; 9900 is the amount this test expects for the sprint
  // camp.
  EXPECT_EQ(r["refund"]["amountMinorUnits"], 9900);
  EXPECT_EQ(r["refund"]["reason"], "时间冲突");
  EXPECT_EQ(r["entitlement"]["status"], "revoked");
  EXPECT_EQ(post_keyed(s, refund_path(order), {{"reason", "时间冲突"}}, ada.token, "refund-1").body, refunded.body)
      << "a replayed request answers the same";
  // A new request without the key is a second refund and is rejected, unlike the keyed replay.
  EXPECT_EQ(s.post(refund_path(order), Json::object(), ada.token).code(), "ORDER_ALREADY_REFUNDED");

  // The access is gone everywhere the learner looks.
  EXPECT_EQ(s.get(workspace, ada.token).code(), "CAMP_NOT_ENTITLED");
  const Json access = s.get("/api/mobile/v1/me/access", ada.token).json();
  // The enrollment is withdrawn as well as the entitlement, so the camp still lists but without
  // content.
  EXPECT_EQ(first_camp(access)["enrollmentStatus"], "withdrawn");
  EXPECT_EQ(first_camp(access)["contentAvailable"], false);
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"][0]["effective"], false);
  EXPECT_TRUE(s.get("/api/mobile/v1/commerce/catalog", ada.token).json()["ownedProgramSlugs"].empty());
  const Json history = s.get("/api/mobile/v1/me/orders", ada.token).json()["items"];
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["refund"]["status"], "refunded");

  // An order never paid has nothing to refund; the camp can be bought again.
  const Json pending = s.post(kOrders, camp_order(kSprint), ada.token).json()["order"];
  // A pending order was never paid, so it gives ORDER_NOT_REFUNDABLE rather than
  // ORDER_ALREADY_REFUNDED.
  EXPECT_EQ(s.post(refund_path(pending), Json::object(), ada.token).code(), "ORDER_NOT_REFUNDABLE");
  EXPECT_EQ(test_pay(s, pending)["order"]["entitlement"]["status"], "active");
  EXPECT_EQ(s.post(refund_path(order), Json::object(), ada.token).code(), "ORDER_ALREADY_REFUNDED")
      << "the old refund does not touch the new purchase";
  // After the repurchase the camp is effective again, so the earlier refund affects only its own
  // order.
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"][0]["effective"], true);
}

// Here the camp is first granted by an activation code and the order is paid afterwards, so the
// order did not grant the entitlement and its refund must leave it alone.
TEST(Refunds, ACampOwnedByOtherMeansStaysWhenAnOverlappingOrderIsRefunded) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Json order = s.post(kOrders, camp_order(kSprint), ada.token).json()["order"];
  const std::string code = s.post("/test-control/activation-codes", {{"kind", "camp"}, {"programSlug", kSprint}})
                               .json()["codes"][0];
  ASSERT_EQ(s.post("/api/mobile/v1/activation-codes/redeem", {{"code", code}}, ada.token).status, 200);
  // Paying still succeeds although the learner already owns the camp through the code.
  ASSERT_EQ(test_pay(s, order)["order"]["status"], "paid");
  ASSERT_EQ(s.post(refund_path(order), Json::object(), ada.token).status, 200);
  const Json entitlement = s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"][0];
  EXPECT_EQ(entitlement["source"], "activation_code");
  EXPECT_EQ(entitlement["effective"], true);
}

TEST(Refunds, ARefundedPassTakesBackItsPeriodCreditsAndTheCampsTheyUnlocked) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Json pass = test_pay(s, s.post(kOrders, pass_order, ada.token).json()["order"])["order"];
  ASSERT_EQ(pass["status"], "paid");

  // A credit unlocks a camp the learner then studies in.
  const Json cohort = make_cohort(s, kSprint, 0);
  // Spending a credit returns the entitlement it created, and that entitlement is then enrolled in
  // a cohort.
  const HttpAnswer redeemed = s.post("/api/mobile/v1/me/membership/redeem-camp", {{"programSlug", kSprint}}, ada.token);
  ASSERT_EQ(redeemed.status, 200) << redeemed.body;
  const std::string entitlement_id = redeemed.json()["redemption"]["entitlementId"];
  ASSERT_EQ(s.post("/api/mobile/v1/me/entitlements/" + entitlement_id + "/select-cohort",
                   {{"cohortId", cohort["cohortId"]}}, ada.token)
                .status,
            200);
  const std::string workspace = "/api/mobile/v1/me/camps/" + string_or(cohort, "cohortId") + "/workspace";
  EXPECT_EQ(s.get(workspace, ada.token).status, 200);
  EXPECT_EQ(first_camp(s.get("/api/mobile/v1/me/access", ada.token).json())["contentAvailable"], true);

  const HttpAnswer refunded = s.post(refund_path(pass), Json::object(), ada.token);
  ASSERT_EQ(refunded.status, 200) << refunded.body;
  // Refunding the pass revokes the entitlement the credit unlocked.
  EXPECT_EQ(refunded.json()["order"]["entitlement"]["status"], "revoked");
  const Json catalog = s.get("/api/mobile/v1/commerce/catalog", ada.token).json();
  EXPECT_EQ(catalog["isMember"], false);
  // With the only period gone no credits remain, and any further redemption fails with
  // MEMBERSHIP_INACTIVE.
  EXPECT_EQ(catalog["remainingCredits"], 0);
  EXPECT_EQ(s.get(workspace, ada.token).code(), "CAMP_NOT_ENTITLED");
  EXPECT_EQ(s.post("/api/mobile/v1/me/membership/redeem-camp", {{"programSlug", "graceful-refusal-7d"}}, ada.token)
                .code(),
            "MEMBERSHIP_INACTIVE");
}

// Two paid passes give 8 credits. Spending one leaves 7, and refunding the first pass removes its
// period's 4, which leaves 3.
TEST(Refunds, WithTwoPeriodsARefundTakesBackOneAndItsCreditsOnly) {
  TestBackend s;
  const Learner ada = sign_up(s, "ada@example.com");
  const Json first = test_pay(s, s.post(kOrders, pass_order, ada.token).json()["order"])["order"];
  test_pay(s, s.post(kOrders, pass_order, ada.token).json()["order"]);
  const Json before = s.get("/api/mobile/v1/commerce/catalog", ada.token).json();
  ASSERT_EQ(before["remainingCredits"], 8);
  ASSERT_EQ(s.post("/api/mobile/v1/me/membership/redeem-camp", {{"programSlug", kSprint}}, ada.token).status, 200);

  ASSERT_EQ(s.post(refund_path(first), Json::object(), ada.token).status, 200);
  const Json after = s.get("/api/mobile/v1/commerce/catalog", ada.token).json();
  EXPECT_EQ(after["isMember"], true);
  EXPECT_EQ(after["remainingCredits"], 3);
  // Both timestamps are compared as strings; the end date moves earlier because one period is
  // gone.
  EXPECT_LT(string_or(after, "membershipValidUntil"), string_or(before, "membershipValidUntil"));
  // The second period is still running, so the camp bought with a credit keeps its access.
  EXPECT_EQ(s.get("/api/mobile/v1/me/entitlements", ada.token).json()["entitlements"][0]["effective"], true)
      << "the camp bought with a credit stays while a period runs";
}

}  // namespace
}  // namespace studio::devserver
