// The coach's review of a submitted homework version: the verdict, the
// letter (written by the backend's text writer, with the offline template
// as the fallback) and the follow-up practice the coach may invite to.
#pragma once

#include "api/json.h"
#include "text/text_writer.h"

#include <optional>
#include <string>

namespace studio::devserver::workspace {

struct ReviewInput {
  std::string day_title;
  std::string core_idea;
  std::string main_text;  // the answer's main text
  long long version = 1;
};

struct Invitation {
  std::string reason;
  std::string prompt;
};

struct Review {
  std::string status;  // reviewed | changes_requested
  std::string observed_facts;
  std::string key_pattern;
  std::string rewrite;
  std::string next_action;
  std::string letter;
  std::string source;  // the writer's source, or "template" after a fallback
  std::optional<Invitation> invitation;  // for changes_requested
};

Review write_review(TextWriter& writer, const ReviewInput& input);

// The coach's answer to a submitted follow-up practice.
std::string supplement_reply();

// The first characters of a letter, for lists.
std::string letter_preview(const std::string& letter);

}  // namespace studio::devserver::workspace
