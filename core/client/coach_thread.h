// Rules of the AI coach threads that need no network: loaded history as coach
// messages, the consented draft context of one turn, the offline scaffold
// reply, the quick prompts of a camp day and the per-scope quotas.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio {

// Backend history → coach messages ("server-{id}"); blank entries and roles
// other than "user" and "assistant" are dropped; assistant entries default to
// `aiGenerated` true and `default_label`.
Json coach_history_messages(const Json& messages, std::string_view default_label);

// The draft context for a turn the learner consented to: the composed answer
// redacted and clipped, the day's backend activity id, the consent time and
// the content hash. Null when nothing is left to attach.
Json build_coach_draft_context(std::string_view composed_answer, const Json& lesson_activity_id,
                               std::string_view consented_at);

// The context as it may be sent: text trimmed and clipped, and only when the
// consent is explicit, dated and its hash matches the text; else null.
Json checked_coach_draft_context(const Json& context);

// The local reply for guests and camps without backend state.
std::string coach_scaffold_reply(std::string_view locale, std::string_view title, std::string_view core_idea,
                                 std::string_view question, std::string_view redacted_draft);

// Quick prompts: the activity's `quickCapsules`, else its form schema's, else
// the catalogue day's `aiSparringCapsules`, else two fixed prompts.
Json coach_capsules(const Json& activity, const Json& catalogue_day, std::string_view locale);

// AI scopes of the access answer merged into the quota map (scope id →
// {scopeId, unit, period, limit, remaining, resetsAt}); malformed ones skipped.
Json merge_ai_quotas(const Json& current, const Json& scopes);
// One answered turn: the scope's `remaining` lowered by one, not below 0.
Json spend_ai_quota(const Json& quotas, std::string_view scope_id);

}  // namespace studio
