// Dispatcher entries of evidence sync on the studio's state (see
// shell/studio_sync.h for the argument shapes).
#include "api/dispatcher.h"
#include "api/function_modules.h"
#include "shell/op_answer.h"
#include "shell/studio_sync.h"

namespace studio {
namespace {

using Reader = Json (*)(const Studio&, const Json&);
using Step = Json (*)(Studio&, const Json&);
using Operation = Result<Json> (*)(Studio&, const Json&);

// Readers and steps are answered as they are. The lambda captures only the function pointer, and
// shared_studio() is looked up on each call.
void add(FunctionTable& table, const char* name, Reader fn) {
  table.add(name, [fn](const Json& args) -> CoreResult { return fn(shared_studio(), args); });
}

// Overload resolution picks this one for functions taking a non-const Studio&, and the reader
// overload for a const Studio&.
void add(FunctionTable& table, const char* name, Step fn) {
  table.add(name, [fn](const Json& args) -> CoreResult { return fn(shared_studio(), args); });
}

// The version is read after the operation ran, so op_answer reports it together with any change
// the operation made.
void add(FunctionTable& table, const char* name, Operation fn) {
  table.add(name, [fn](const Json& args) -> CoreResult {
    Studio& s = shared_studio();
    const Result<Json> done = fn(s, args);
    return op_answer(done, s.version());
  });
}

}  // namespace

void register_studio_sync_functions(FunctionTable& table) {
  add(table, "studioEvidenceQueueLength", &studio_sync::queue_length);
  add(table, "studioEvidenceFlushPlan", &studio_sync::flush_plan);
  // Batch body has its own entry because a null body must become an error and not a JSON null
  // answer.
  table.add("studioEvidenceBatchBody", [](const Json& args) -> CoreResult {
    Json body = studio_sync::batch_body(shared_studio(), args);
    if (body.is_null()) return Error{"studioEvidenceBatchBody needs a `batch` with `trackId` and `operationIds`."};
    return body;
  });
  add(table, "studioEvidenceBatchDone", &studio_sync::batch_done);
  add(table, "studioApplyServerMap", &studio_sync::apply_map);
  add(table, "studioMergeBackendKernel", &studio_sync::merge_kernel);
  add(table, "studioBeginGuestHandover", &studio_sync::begin_guest_handover);
  add(table, "studioRecordGuestMigration", &studio_sync::record_guest_migration);
  add(table, "studioApplyGuestMigration", &studio_sync::apply_guest_migration);
}

}  // namespace studio
