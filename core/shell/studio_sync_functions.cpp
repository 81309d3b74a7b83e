// Dispatcher entries of evidence sync on the studio's state (see
// shell/studio_sync.h for the argument shapes).
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "shell/studio_sync.h"

namespace studio {

void register_studio_sync_functions(FunctionTable& table) {
  table.add("studioEvidenceFlushPlan",
            [](const Json& args) { return Outcome::value(studio_sync::flush_plan(shared_studio(), args)); });
  table.add("studioEvidenceBatchBody", [](const Json& args) {
    Json body = studio_sync::batch_body(shared_studio(), args);
    if (body.is_null()) return Outcome::error("studioEvidenceBatchBody needs a `batch` with `trackId` and `operationIds`.");
    return Outcome::value(std::move(body));
  });
  table.add("studioEvidenceBatchDone",
            [](const Json& args) { return Outcome::value(studio_sync::batch_done(shared_studio(), args)); });
  table.add("studioApplyServerMap",
            [](const Json& args) { return Outcome::value(studio_sync::apply_map(shared_studio(), args)); });
  table.add("studioMergeBackendKernel",
            [](const Json& args) { return Outcome::value(studio_sync::merge_kernel(shared_studio(), args)); });
  table.add("studioBeginGuestHandover",
            [](const Json& args) { return Outcome::value(studio_sync::begin_guest_handover(shared_studio(), args)); });
  table.add("studioRecordGuestMigration",
            [](const Json& args) { return Outcome::value(studio_sync::record_guest_migration(shared_studio(), args)); });
  table.add("studioApplyGuestMigration",
            [](const Json& args) { return Outcome::value(studio_sync::apply_guest_migration(shared_studio(), args)); });
}

}  // namespace studio
