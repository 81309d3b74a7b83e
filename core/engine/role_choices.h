// The roles the learner may pick for the person kernel, with their labels in
// every UI locale (content/copy/roles.json, compiled in).
#pragma once

#include "api/json.h"
#include "api/result.h"

#include <string_view>

namespace studio {

// [{id, label}] in the table's order for a track: roles limited to some
// tracks are left out elsewhere; labels in `locale`, else in English.
Result<Json> offered_roles(std::string_view track_id, std::string_view locale);

}  // namespace studio
