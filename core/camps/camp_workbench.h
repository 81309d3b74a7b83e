// The workbench's view of one camp day: which texts to show (backend activity
// first, catalogue day as fallback), the task brief, the form, the pre-submit
// tips, the status badge, review letters, the follow-up practice and whether
// and how the day may be submitted.
#pragma once

#include "api/json.h"

#include <string_view>

namespace studio::camps {

struct WorkbenchContext {
  bool mainland = true;    // the edition runs backend camps
  bool has_access = false; // signed in (not guest) with a `CampRuntime`
  std::string_view locale = "zh-Hans";
};

// `vault` holds campDrafts, campFormDrafts, checkedCriteria and completedDayIds.
Json workbench_day_view(const Json& camp, const Json& runtime, const Json& vault, long long day_index,
                        const WorkbenchContext& ctx);

// The pre-submit tips of a day: the schema's checklist, else the catalogue
// day's `selfCheckCriteria`: [{key, title, body}].
Json pre_submit_tips(const Json& activity, const Json& catalogue_day);

}  // namespace studio::camps
