// Homework answers as the client sends them (`formData`): checked against
// the day's form before anything is stored.
#pragma once

#include "api/json.h"

#include <string>

namespace studio::devserver::workspace {

// Refuses (ApiError INVALID_BODY naming the field) anything but an object of
// at most 40 answers whose names are short and whose values are texts within
// the field's length, numbers, booleans or short lists of texts. With
// `complete` the form's required fields must also be answered, at least as
// long as their minimum. Returns the answers as stored.
Json checked_form_data(const Json* form_data, const Json& form_fields, bool complete);

// The main text of the answers: the first long-text field's answer, else
// the first text answer.
std::string main_text(const Json& form_data, const Json& form_fields);

}  // namespace studio::devserver::workspace
