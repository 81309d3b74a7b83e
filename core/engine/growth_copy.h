// The daily-growth copy compiled into the core (content/growth/): the plan
// copy per locale, the communication track's Chinese reading entries per
// pillar code and its daily situations.
#pragma once

#include "api/json.h"

#include <string>
#include <string_view>

namespace studio::growth {

// The plan copy of a locale (normalised: en, zh-Hans, ja, es, de), English
// for any other; an empty object when the table is missing.
const Json& plan_copy(std::string_view locale);

// Reading entry {title, paragraph, takeaway} and daily situations
// [{subtitle, situation, options, reference, feedback, example}] per pillar
// code; an unknown code reads boundary's.
const Json& reading_entry(std::string_view pillar_code);
const Json& daily_situations(std::string_view pillar_code);
// The pillar code whose tables `pillar_code` reads (itself, or "boundary").
std::string situation_code(std::string_view pillar_code);

// Fills ${name} placeholders: fill("${node} · x", {{"node", "A"}}) = "A · x".
std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace studio::growth
