/*
 * Parses stored vault text in a single SAX pass with VaultSax, which forwards every event to a DOM
 * builder except those inside v3TrackStates.<track>.eventLedger arrays. Each object standing
 * directly in such an array is written as compact text into VaultText::ledgers, together with its
 * trimmed operationId and its createdAt in milliseconds, while the tree keeps an empty array in
 * its place. read_vault_text first rejects text that nests too deeply by counting brackets, then
 * tries the strict parse, and only if that fails parses the output of mend_json_text.
 */
#include "shell/vault_text_reader.h"

#include "engine/iso_time.h"
#include "shell/lenient_json_text.h"

namespace studio {
namespace {

// Invalid UTF-8 in captured strings and keys is replaced when dumped, instead of making dump
// throw.
constexpr auto kReplace = Json::error_handler_t::replace;

// SAX handler: a DOM builder for the document, and a compact writer for the
// events of ledger arrays. Depths count open containers from the root.
class VaultSax {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  // The DOM builder fills out.doc; false asks it not to throw on errors.
  explicit VaultSax(VaultText& out) : out_(out), dom_(out.doc, false) {}

  // value_text returns true for a captured value or for one dropped from a ledger, and the || then
  // keeps that value out of the tree.
  bool null() { return value_text("null") || dom_.null(); }
  bool boolean(bool v) { return value_text(v ? "true" : "false") || dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return value_text(std::to_string(v)) || dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return value_text(std::to_string(v)) || dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) {
    // Floats are written out again from the parsed value, so 1.50 is kept as 1.5.
    return value_text(Json(v).dump()) || dom_.number_float(v, s);
  }
  bool string(string_t& v) {
    if (capturing()) {
      // Only a string value directly in the event fills op_id_ or created_at_, and only after the
      // matching key has set pending_field_.
      if (capture_.size() == 1 && pending_field_) *pending_field_ = v;
      pending_field_ = nullptr;
      return value_text(Json(v).dump(-1, ' ', false, kReplace));
    }
    // Strings take this path instead of value_text, so they are dropped here explicitly, just as 7
    // and "stray" are.
    if (in_ledger_array()) return true;  // a stray scalar in a ledger is dropped
    return dom_.string(v);
  }
  bool binary(binary_t& v) { return capturing() ? true : dom_.binary(v); }

  bool start_object(std::size_t n) {
    // Captures an object that is already inside a capture or stands directly in a ledger array;
    // the second kind starts a new event and resets its indexed fields.
    if (capturing() || in_ledger_array()) {
      separate();
      text_ += '{';
      capture_.push_back({false, true});
      if (capture_.size() == 1) op_id_.clear(), created_at_.clear();
      return true;
    }
    ++depth_;
    return dom_.start_object(n);
  }
  bool end_object() {
    if (capturing()) {
      text_ += '}';
      capture_.pop_back();
      if (!capture_.empty()) return true;
      // One whole event: keep its text with the values the ledger indexes.
      const double at = parse_iso_ms(created_at_).value_or(0);
      out_.ledgers[track_].push_back({std::move(text_), trim_text(op_id_), at});
      text_.clear();
      return true;
    }
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    if (capturing() || in_ledger_array()) {
      separate();
      text_ += '[';
      capture_.push_back({true, true});
      return true;
    }
    ++depth_;
    // Depth 4 means the root object (1), v3TrackStates (2), a track (3), then this array under the
    // key eventLedger; an eventLedger that is an object is left to the tree.
    if (depth_ == 4 && key_at_depth3_ == "eventLedger" && in_states_) {
      ledger_depth_ = depth_;
      out_.ledgers[track_].clear();  // a repeated key replaces the earlier ledger
    }
    // The tree still receives the array's start and end, which is why each eventLedger in doc is
    // empty.
    return dom_.start_array(n);
  }
  bool end_array() {
    if (capturing()) {
      text_ += ']';
      capture_.pop_back();
      // A top-level array in a ledger, such as [1, {"a":2}], is captured and then thrown away.
      if (capture_.empty()) text_.clear();  // an array in a ledger is not an event
      return true;
    }
    // Closing the ledger array itself ends ledger mode.
    if (depth_ == ledger_depth_) ledger_depth_ = -1;
    --depth_;
    return dom_.end_array();
  }
  bool key(string_t& k) {
    if (capturing()) {
      // Keys in a captured object are separated by commas from the second key on.
      if (!capture_.back().first_item) text_ += ',';
      capture_.back().first_item = false;
      text_ += Json(k).dump(-1, ' ', false, kReplace);
      text_ += ':';
      // Only the event's own operationId and createdAt are tracked; a nested operationId such as
      // "inner" is not.
      pending_field_ = capture_.size() == 1 && k == "operationId" ? &op_id_
                       : capture_.size() == 1 && k == "createdAt" ? &created_at_
                                                                   : nullptr;
      return true;
    }
    // Tracks the path: a key at depth 1 turns states mode on or off, a key at depth 2 names the
    // track, and a key at depth 3 names the field that may be eventLedger.
    if (depth_ == 1) in_states_ = k == "v3TrackStates";
    if (depth_ == 2 && in_states_) track_ = k;
    if (depth_ == 3) key_at_depth3_ = k;
    return dom_.key(k);
  }
  // Returning false stops sax_parse, which then returns false, so read_strictly yields nullopt.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Level {
    bool is_array;
    bool first_item;
  };

  bool capturing() const { return !capture_.empty(); }
  // True only directly inside the ledger array, not inside an event within it.
  bool in_ledger_array() const { return ledger_depth_ >= 0 && depth_ == ledger_depth_; }

  // Comma before a value inside a captured array.
  void separate() {
    // Objects add their commas in key(), so only arrays need one here.
    if (capture_.empty() || !capture_.back().is_array) return;
    if (!capture_.back().first_item) text_ += ',';
    capture_.back().first_item = false;
  }

  // True when the value was taken by the capture (or dropped from a ledger).
  bool value_text(const std::string& literal) {
    // Outside a capture, a value is consumed only when it sits directly in a ledger array.
    if (!capturing()) return in_ledger_array();
    separate();
    text_ += literal;
    pending_field_ = nullptr;
    return true;
  }

  VaultText& out_;
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  // Holds -1 whenever the parser is not inside a ledger array.
  int ledger_depth_ = -1;
  bool in_states_ = false;
  std::string track_;
  std::string key_at_depth3_;
  std::vector<Level> capture_;
  std::string text_;
  std::string op_id_, created_at_;
  // Points at op_id_ or created_at_ between a matching key and its value, and is null otherwise.
  std::string* pending_field_ = nullptr;
};

}  // namespace

// Counts brackets outside strings and skips escaped quotes: the root object, campDrafts and 98
// nested arrays reach 100, which is not deeper than kVaultMaxDepth, while 99 arrays are.
bool text_nests_deeper_than(std::string_view text, int levels) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > levels) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

namespace {

std::optional<VaultText> read_strictly(std::string_view text) {
  VaultText out;
  VaultSax sax(out);
  // Any syntax error ends the pass, and the partly filled VaultText is discarded.
  if (!Json::sax_parse(text.begin(), text.end(), &sax)) return std::nullopt;
  return out;
}

}  // namespace

std::optional<VaultText> read_vault_text(std::string_view text) {
  // Checked before any parse, so neither the SAX handler nor the DOM builder ever nests past the
  // limit.
  if (text_nests_deeper_than(text, kVaultMaxDepth)) return std::nullopt;
  if (auto read = read_strictly(text)) return read;
  // Rarely taken: text with a lone surrogate or an overflowing number.
  if (auto mended = mend_json_text(text)) return read_strictly(*mended);
  return std::nullopt;
}

}  // namespace studio
