// Rules of a camp activity's homework form (`ActivityFormSchema.fields`): the
// primary field, text presence and completeness, the composed plain text, the
// form data of a draft and of a submission with its validation messages, and
// the active branch of a branch selector.
//
// The primary field's answer is always the editor's main text; every other
// answer comes from the day's form draft.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace studio::camps {

struct FormInput {
  const Json& fields;      // the schema's `fields` (anything else counts as none)
  std::string main;        // the editor's text, untrimmed
  const Json& form_draft;  // field name → string, number or boolean
};

bool is_text_like_type(const Json& field);
// The first required text-like field, else the first text-like field; null.
const Json* primary_field(const Json& fields);

bool form_has_any_text(const FormInput& in);
bool form_is_complete(const FormInput& in);
// The plain-text rendering used for deliverables, handcards and the coach.
std::string compose_form_text(const FormInput& in);
// Text to refill the editor from submitted form data; nullopt when none.
std::optional<std::string> extract_form_text(const Json& fields, const Json& form_data);
// {ok:true, formData} or {ok:false, error} with the learner-facing message.
Json validate_form_submission(const FormInput& in);
// Form data of a draft save (texts untrimmed).
Json draft_form_data(const FormInput& in);
// Name of the optional text field the chosen branch asks for; nullopt when none.
std::optional<std::string> active_branch_field(const FormInput& in);

// Answers of a day whose draft counts as started: the main text, or any form
// draft string outside the two track selectors.
bool day_draft_started(std::string_view main, const Json& form_draft);

}  // namespace studio::camps
