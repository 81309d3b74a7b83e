// What the studio keeps for one run beside the vault document: the backend's
// daily-growth answers and the guest progress waiting to be merged into an
// account. None of it is saved; it lives until the studio is reopened.
#pragma once

#include "api/json.h"
#include "engine/guest_migration.h"

#include <optional>

namespace studio {

struct StudioRunState {
  // Backend plan views by their local date (sanitised), and the record history.
  Json growthPlansByDate = Json::object();
  Json growthHistory = Json::array();
  // The backend's daily practice plan, once received; it replaces the local one.
  std::optional<Json> backendDailyPlan;
  // The guest's parts captured when a sign-in begins, and the migration
  // recorded for the account key once the guest's evidence was handed over.
  std::optional<sync::GuestMigration> guestHandover;
  std::optional<sync::GuestMigration> pendingGuestMigration;

  // Backend answers belong to the account they were fetched for.
  void clear_account_caches() {
    growthPlansByDate = Json::object();
    growthHistory = Json::array();
    backendDailyPlan.reset();
  }
};

}  // namespace studio
