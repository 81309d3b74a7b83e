// Hand-written matchers with the semantics of the regular expressions
//   [A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}
//   (?:\+?86[-\s]?)?1[3-9]\d{9}\b
//   \b\d{3}[-.\s]?\d{3}[-.\s]?\d{4}\b
// applied globally, leftmost first, as JavaScript would (`\d`, `\b` ASCII;
// `\s` Unicode white space).
#include "client/redaction.h"

#include "client/unicode_text.h"

#include <optional>

namespace studio {
namespace {

using text::is_digit;
using text::is_word_char;

// Members of the local-part set `[A-Za-z0-9._%+-]`.
bool is_local_char(char c) {
  return text::is_ascii_letter(c) || is_digit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool is_domain_char(char c) { return text::is_ascii_letter(c) || is_digit(c) || c == '.' || c == '-'; }

// Length of one `\s` character at `at`, 0 when there is none.
std::size_t space_at(std::string_view s, std::size_t at) {
  // `decode_at` reads `s[at]` without a bounds check, so the end of the text is handled here.
  if (at >= s.size()) return 0;
  const text::Decoded d = text::decode_at(s, at);
  return text::is_js_space(d.cp) ? d.bytes : 0;
}

bool digits_at(std::string_view s, std::size_t at, std::size_t count) {
  // Bounds are checked before any byte is read; a count of 0 always succeeds.
  if (at + count > s.size()) return false;
  for (std::size_t k = 0; k < count; ++k) {
    if (!is_digit(s[at + k])) return false;
  }
  return true;
}

// `\b` after a word character: the end, or a non-word character next.
bool boundary_after(std::string_view s, std::size_t at) { return at >= s.size() || !is_word_char(s[at]); }

// A match [begin, end) found by `find(s, from)`; nullopt when none.
struct Match {
  // Byte offsets into the searched text, with `end` exclusive.
  std::size_t begin;
  std::size_t end;
};

template <typename Finder>
std::string replace_all(std::string_view s, const char* placeholder, Finder find) {
  std::string out;
  std::size_t from = 0;
  while (auto m = find(s, from)) {
    out.append(s.substr(from, m->begin - from));
    out.append(placeholder);
    from = m->end;
  }
  out.append(s.substr(from));
  return out;
}

// Each '@' from `from` onward is tried in turn. The local part is grown leftwards but never before
// `from`, so no text that was already copied out or replaced is matched again.
std::optional<Match> find_email(std::string_view s, std::size_t from) {
  std::size_t at = from;
  while (true) {
    const std::size_t sign = s.find('@', at);
    if (sign == std::string_view::npos) return std::nullopt;
    std::size_t begin = sign;
    while (begin > from && is_local_char(s[begin - 1])) --begin;
    if (begin < sign) {
      std::size_t run_end = sign + 1;
      while (run_end < s.size() && is_domain_char(s[run_end])) ++run_end;
      // The greedy domain gives back characters until "." and two letters follow.
      for (std::size_t dot = run_end; dot-- > sign + 2;) {
        if (s[dot] != '.' || dot + 2 >= s.size()) continue;
        if (!text::is_ascii_letter(s[dot + 1]) || !text::is_ascii_letter(s[dot + 2])) continue;
        std::size_t end = dot + 3;
        while (end < s.size() && text::is_ascii_letter(s[end])) ++end;
        return Match{begin, end};
      }
    }
    // '@' is not a local-part character, so the next attempt cannot extend back across this one.
    at = sign + 1;
  }
}

// `1[3-9]\d{9}\b` at `at`; the end on success.
std::optional<std::size_t> mobile_body_at(std::string_view s, std::size_t at) {
  // The length is checked first so that all 11 indices stay in range.
  if (at + 11 > s.size() || s[at] != '1' || s[at + 1] < '3' || s[at + 1] > '9' || !digits_at(s, at + 2, 9)) {
    return std::nullopt;
  }
  if (!boundary_after(s, at + 11)) return std::nullopt;
  return at + 11;
}

std::optional<Match> find_mobile(std::string_view s, std::size_t from) {
  for (std::size_t at = from; at < s.size(); ++at) {
    // With the optional prefix first ("+86" or "86", then "-" or a space, or not).
    for (std::size_t plus : {std::size_t{1}, std::size_t{0}}) {
      if (plus == 1 && s[at] != '+') continue;
      const std::size_t p = at + plus;
      if (p + 2 > s.size() || s[p] != '8' || s[p + 1] != '6') continue;
      std::size_t after = p + 2;
      // A '-' is one byte; a `\s` character may take several bytes in UTF-8.
      std::size_t sep = (after < s.size() && s[after] == '-') ? 1 : space_at(s, after);
      if (sep > 0) {
        if (auto end = mobile_body_at(s, after + sep)) return Match{at, *end};
      }
      if (auto end = mobile_body_at(s, after)) return Match{at, *end};
    }
    if (auto end = mobile_body_at(s, at)) return Match{at, *end};
  }
  return std::nullopt;
}

// Byte length of one optional `[-.\s]` separator, 0 when none is present.
std::size_t separator_at(std::string_view s, std::size_t at) {
  if (at < s.size() && (s[at] == '-' || s[at] == '.')) return 1;
  return space_at(s, at);
}

std::optional<Match> find_three_three_four(std::string_view s, std::size_t from) {
  for (std::size_t at = from; at < s.size(); ++at) {
    // A digit is a word character, so `\b` holds only at the start of the text or after a non-word
    // byte.
    if (!is_digit(s[at]) || (at > 0 && is_word_char(s[at - 1]))) continue;
    if (!digits_at(s, at, 3)) continue;
    std::size_t p = at + 3;
    // Skipping a separator greedily loses no match, because a separator is never a digit and the
    // alternative without it could not continue. Example: "555-123-4567." matches up to the final
    // '.'.
    p += separator_at(s, p);
    if (!digits_at(s, p, 3)) continue;
    p += 3;
    p += separator_at(s, p);
    if (!digits_at(s, p, 4)) continue;
    p += 4;
    if (!boundary_after(s, p)) continue;
    return Match{at, p};
  }
  return std::nullopt;
}

}  // namespace

std::string redact_emails(std::string_view text) { return replace_all(text, kRedactedEmail, find_email); }
std::string redact_mobile_numbers(std::string_view text) { return replace_all(text, kRedactedPhone, find_mobile); }
std::string redact_three_three_four_numbers(std::string_view text) {
  return replace_all(text, kRedactedPhone, find_three_three_four);
}

// The cut can leave white space at the new end, which is why the result is trimmed a second time.
std::string clip_coach_draft(std::string_view value) {
  return std::string(text::trim(text::utf16_prefix(text::trim(value), kCoachDraftLimit)));
}

std::string redact_coach_draft(std::string_view value) {
  // Redaction runs before clipping, so a contact detail that straddles the limit is still
  // recognised whole. The placeholders contain no digits or '@', so later steps cannot match
  // inside them.
  const std::string step = redact_three_three_four_numbers(redact_mobile_numbers(redact_emails(value)));
  return clip_coach_draft(step);
}

}  // namespace studio
