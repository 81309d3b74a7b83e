// The check runner's session as a pure state machine: the UI keeps the
// session record and sends each input through `step`, which answers the next
// record. Stages: "overview" → "active" → ["reanchor" (camp retests)] →
// "result" → "overview".
//
// Session record:
//   {nodeId, scene, stage, index, questions: [{id, kind, optionIds}],
//    answers: {questionId: [optionId…]}, selection: [optionId…],
//    reanchorValue: number | null, submitRequested: bool}
// Actions:
//   {type: "start", nodeId, scene, questions}   begin a check (stage "active")
//   {type: "select", optionId}                  single choice replaces, multi toggles
//   {type: "key", key}                          "a"–"e" / "1"–"5" select, "Enter" confirms
//   {type: "confirm"}                           keep the answer, go on
//   {type: "reanchor", value}                   the re-anchor stop (0, 0.25 … 1)
//   {type: "submit"}                            ask for submission (re-anchor stage)
//   {type: "submitted"}                         the batch was stored: stage "result"
//   {type: "failed"}                            submission failed: stay, answers kept
//   {type: "overview"}                          back to the overview
#pragma once

#include "api/json.h"

namespace studio::discover {

Json check_session_step(const Json& session, const Json& action);

// The re-anchor stops of a camp retest: five values with their captions.
Json reanchor_stops(std::string_view locale);

}  // namespace studio::discover
