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

// How deeply a stored document may nest arrays and objects (the root object
// is level 1). A real vault needs about a dozen levels. Deeper text is
// treated like text that is not JSON: reading, copying or writing such a
// tree recurses once per level and would exhaust the stack.
inline constexpr int kVaultMaxDepth = 100;

// Whether JSON text opens more than `levels` nested arrays or objects
// (brackets inside strings do not count). One pass, no tree.
bool text_nests_deeper_than(std::string_view text, int levels);

struct VaultText {
  Json doc;  // the stored object; each eventLedger array is left empty
  std::unordered_map<std::string, std::vector<LedgerEvent>> ledgers;  // by track id
};

// The parsed document, or std::nullopt when the text is not valid JSON or
// nests deeper than kVaultMaxDepth. Lone surrogate escapes and overflowing
// numbers do not make text unreadable (see lenient_json_text.h).
std::optional<VaultText> read_vault_text(std::string_view text);

}  // namespace studio
