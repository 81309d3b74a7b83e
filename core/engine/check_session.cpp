/*
 * Implements the check runner's state machine. Every step first rebuilds the incoming session
 * through normalized, so missing or mistyped fields fall back to defaults, index is clamped into
 * the question list and submitRequested is reset. The action then updates that copy, which is
 * returned. Start builds a fresh session, overview resets it, and the other actions act only in
 * the stage that accepts them.
 */
#include "engine/check_session.h"

#include "engine/discover_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace studio::discover {
namespace {

// These are the only values a re-anchor action can set; reanchor_stops lists them in the same
// order as kStopCaptions.
constexpr std::array<double, 5> kStops = {0, 0.25, 0.5, 0.75, 1};
constexpr std::array<Copy, 5> kStopCaptions = {{
    {"遇到这类事我心里还是容易发怵", "Still tense up when this happens live"},
    {"偶尔能稳住，但高压下还会卡壳", "Can hold steady occasionally, shaky under pressure"},
    {"常规场景基本能按框架走下来", "Solid in everyday situations using the framework"},
    {"多数关键场合都能从容接住", "Calm and effective in most high-stakes moments"},
    {"已经内化成自然反应，能帮伙伴拆解", "Feels second nature now; can coach peers through it"},
}};

Json empty_session() {
  return Json{{"nodeId", nullptr},      {"scene", "diagnostic"}, {"stage", "overview"},
              {"index", 0},             {"questions", Json::array()}, {"answers", Json::object()},
              {"selection", Json::array()}, {"reanchorValue", nullptr}, {"submitRequested", false}};
}

// A session read from the caller: every field present with its type.
Json normalized(const Json& raw) {
  Json s = empty_session();
  if (!raw.is_object()) return s;
  if (auto node = optional_string(raw, "nodeId")) s["nodeId"] = *node;
  s["scene"] = string_or(raw, "scene", "diagnostic");
  const std::string stage = string_or(raw, "stage", "overview");
  // Any unknown stage reads as overview.
  s["stage"] = (stage == "active" || stage == "reanchor" || stage == "result") ? stage : "overview";
  Json questions = Json::array();
  for (const auto& q : array_or_empty(raw, "questions")) {
    auto id = optional_string(q, "id");
    if (!id) continue;
    Json options = Json::array();
    for (const auto& o : array_or_empty(q, "optionIds")) {
      if (o.is_string()) options.push_back(o);
    }
    questions.push_back(Json{{"id", *id}, {"kind", string_or(q, "kind", "single_choice")}, {"optionIds", options}});
  }
  s["questions"] = std::move(questions);
  const long long count = static_cast<long long>(s["questions"].size());
  // Example: with 3 questions, an index of 7 becomes 2 and -1 becomes 0; with no questions the
  // index is 0.
  s["index"] = std::clamp<long long>(integer_or(raw, "index", 0), 0, std::max<long long>(0, count - 1));
  for (auto it = object_or_empty(raw, "answers").begin(); it != object_or_empty(raw, "answers").end(); ++it) {
    // Only array-valued answers survive, and their contents are not checked.
    if (it->is_array()) s["answers"][it.key()] = *it;
  }
  for (const auto& o : array_or_empty(raw, "selection")) {
    if (o.is_string()) s["selection"].push_back(o);
  }
  if (auto v = member(raw, "reanchorValue"); v != nullptr && v->is_number()) s["reanchorValue"] = *v;
  return s;
}

const Json* current_question(const Json& s) {
  const Json& qs = s["questions"];
  const auto i = s["index"].get<std::size_t>();
  return i < qs.size() ? &qs[i] : nullptr;
}

void select_option(Json& s, const std::string& option_id) {
  const Json* q = current_question(s);
  if (q == nullptr) return;
  const Json& options = (*q)["optionIds"];
  // Options the current question does not offer are ignored.
  if (std::find(options.begin(), options.end(), Json(option_id)) == options.end()) return;
  Json& sel = s["selection"];
  if ((*q)["kind"] == "multi_choice") {
    auto it = std::find(sel.begin(), sel.end(), Json(option_id));
    if (it != sel.end()) {
      sel.erase(it);
    } else {
      sel.push_back(option_id);
    }
  } else {
    sel = Json::array({option_id});
  }
}

// The selection a question starts with: its earlier answer, if any.
Json selection_for(const Json& s) {
  const Json* q = current_question(s);
  if (q == nullptr) return Json::array();
  const Json* prior = member(s["answers"], (*q)["id"].get<std::string>());
  return prior != nullptr ? *prior : Json::array();
}

void confirm(Json& s) {
  const Json* q = current_question(s);
  // Confirming with nothing selected does nothing, so every stored answer holds at least one
  // option.
  if (q == nullptr || s["selection"].empty()) return;
  s["answers"][(*q)["id"].get<std::string>()] = s["selection"];
  const auto next = s["index"].get<std::size_t>() + 1;
  // Past the last question, a camp retest moves to the re-anchor stage. Other scenes raise
  // submitRequested for the caller and stay active until a submitted action arrives.
  if (next < s["questions"].size()) {
    s["index"] = next;
    // Restores the next question's earlier answer as the selection, or empties it.
    s["selection"] = selection_for(s);
  } else if (s["scene"] == "camp_retest") {
    s["stage"] = "reanchor";
  } else {
    s["submitRequested"] = true;
  }
}

// "a"–"e" and "1"–"5" pick the option of that index.
std::optional<std::size_t> key_index(const std::string& key) {
  if (key.size() != 1) return std::nullopt;
  const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  // Example: "C" lowercases to 'c' and picks index 2; "3" also picks index 2.
  if (c >= 'a' && c <= 'e') return static_cast<std::size_t>(c - 'a');
  if (c >= '1' && c <= '5') return static_cast<std::size_t>(c - '1');
  return std::nullopt;
}

}  // namespace

Json check_session_step(const Json& session, const Json& action) {
  Json s = normalized(session);
  // submitRequested lasts for a single step: each step clears it before the action can set it
  // again.
  s["submitRequested"] = false;
  const std::string type = string_or(action, "type");
  const std::string stage = s["stage"];
  if (type == "start") {
    // Start ignores the current session and goes through normalized, so its questions get the same
    // filtering.
    Json fresh = normalized(Json{{"nodeId", member(action, "nodeId") ? action["nodeId"] : Json(nullptr)},
                                 {"scene", string_or(action, "scene", "diagnostic")},
                                 {"questions", array_or_empty(action, "questions")}});
    // A start with no usable questions stays in the overview stage.
    fresh["stage"] = fresh["questions"].empty() ? "overview" : "active";
    return fresh;
  }
  if (type == "overview") {
    Json out = empty_session();
    return out;
  }
  if (stage == "active") {
    if (type == "select") select_option(s, string_or(action, "optionId"));
    if (type == "confirm") confirm(s);
    if (type == "key") {
      const std::string key = string_or(action, "key");
      if (key == "Enter") {
        confirm(s);
      } else if (auto i = key_index(key)) {
        const Json* q = current_question(s);
        // A key beyond the question's option count is ignored.
        if (q != nullptr && *i < (*q)["optionIds"].size()) select_option(s, (*q)["optionIds"][*i].get<std::string>());
      }
    }
    // In the active stage, submitted moves to the result stage. Failed and any other action fall
    // through, keeping the answers and the stage.
    if (type == "submitted") s["stage"] = "result";
    return s;
  }
  if (stage == "reanchor") {
    if (type == "reanchor") {
      const double v = number_or(action, "value", -1);
      for (double stop : kStops) {
        // A value that matches no stop within 1e-9 leaves the previous value; the -1 default for a
        // missing value matches none.
        if (std::abs(stop - v) < 1e-9) s["reanchorValue"] = stop;
      }
    }
    // A retest is only sent once the learner has placed the feel slider.
    if (type == "submit" && !s["reanchorValue"].is_null()) s["submitRequested"] = true;
    if (type == "submitted" && !s["reanchorValue"].is_null()) s["stage"] = "result";
  }
  // In the result and overview stages, only start and overview change anything.
  return s;
}

Json reanchor_stops(std::string_view locale) {
  Json out = Json::array();
  for (std::size_t i = 0; i < kStops.size(); ++i) {
    out.push_back(Json{{"value", kStops[i]}, {"caption", std::string(pick(locale, kStopCaptions[i]))}});
  }
  return out;
}

}  // namespace studio::discover
