// Reads stored vault text in one pass. Everything becomes a JSON tree except
// the evidence ledgers (`v3TrackStates.<track>.eventLedger`), whose events are
// written straight to compact text: they are most of a long-used vault and
// the studio keeps them as text anyway, so no tree is ever built for them.
#pragma once

#include "api/json.h"
#include "engine/learner_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace studio {

struct VaultText {
  Json doc;  // the stored object; each eventLedger array is left empty
  std::unordered_map<std::string, std::vector<LedgerEvent>> ledgers;  // by track id
};

// The parsed document, or std::nullopt when the text is not valid JSON.
std::optional<VaultText> read_vault_text(std::string_view text);

}  // namespace studio
