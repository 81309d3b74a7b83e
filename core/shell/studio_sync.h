// Evidence sync on the studio's state: the flush batches of the pending
// queue, what an answered batch removes and merges, the backend kernel merge
// of a cloud sync, and the guest hand-over at sign-in (capture, record,
// apply once the account's vault has loaded). Arguments are JSON; operations
// answer their own fields or an error.
#pragma once

#include "api/json.h"
#include "api/result.h"
#include "shell/studio.h"

namespace studio::studio_sync {

// {} → the number of queued events (cheap: the flush triggers ask it after
// every change)
Json queue_length(const Studio& s, const Json& args);
// {withKernelPatch?, maxBatchEvents?} → {batches, queueLength}
Json flush_plan(const Studio& s, const Json& args);
// {batch, kernelPatch?, locale?, sendTime} → request body
Json batch_body(const Studio& s, const Json& args);
// {batch, response, now}: the accepted events leave the queue and the
// response's `updatedMap` is merged into the batch's track
Result<Json> batch_done(Studio& s, const Json& args);
// {trackId?, map, now}: merges a backend learner map into a track (the active one)
Result<Json> apply_map(Studio& s, const Json& args);
// {map?, tracksList?}: merges the backend kernel of a sync into the vault's
Result<Json> merge_kernel(Studio& s, const Json& args);
// {}: when the guest document is loaded, keeps its parts for the hand-over
// and answers {isGuest, events} (a copy of the guest's queue)
Json begin_guest_handover(Studio& s, const Json& args);
// {targetAccountKey, keptEvents}: records the pending migration when the
// guest has progress; answers {recorded}
Json record_guest_migration(Studio& s, const Json& args);
// {}: applies the pending migration once the target account's vault is
// loaded; answers {applied}
Json apply_guest_migration(Studio& s, const Json& args);

}  // namespace studio::studio_sync
