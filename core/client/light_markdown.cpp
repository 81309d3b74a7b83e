/*
 * Parses a small Markdown subset into JSON blocks for display. parse_light_markdown splits the
 * source into trimmed lines and classifies each one as a rule, heading, quote, numbered item,
 * bullet or paragraph. parse_light_markdown_spans then splits each line's body into text, link,
 * bold, italic and code spans. Inline markers don't nest: a matched token's inside is kept raw,
 * and a marker that matches nothing stays as text.
 */
#include "client/light_markdown.h"

#include "client/unicode_text.h"

#include <optional>

namespace studio {
namespace {

using text::is_digit;

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// Length of one white-space character at `at` (0 when none).
std::size_t space_at(std::string_view s, std::size_t at) {
  if (at >= s.size()) return 0;
  // Decodes the code point at `at` and returns its byte length when text::is_js_space accepts it,
  // so multibyte spaces count too.
  const text::Decoded d = text::decode_at(s, at);
  return text::is_js_space(d.cp) ? d.bytes : 0;
}

void add_span(Json& spans, const char* type, std::string_view value, std::string_view href = {}) {
  if (value.empty()) return;
  // Adjacent plain text is one span.
  if (std::string_view(type) == "text" && !spans.empty() && spans.back()["type"] == "text") {
    spans.back()["text"] = spans.back()["text"].get<std::string>() + std::string(value);
    return;
  }
  Json span = Json{{"type", type}, {"text", std::string(value)}};
  if (!href.empty()) span["href"] = std::string(href);
  spans.push_back(std::move(span));
}

// One matched inline token: its span type, the text between its markers, the link target (links
// only), and the index just past its closing marker, where scanning resumes.
struct Token {
  const char* type;
  std::string_view text;
  std::string_view href;
  std::size_t end;
};

// `[label](https://…)` at `at`.
std::optional<Token> link_at(std::string_view s, std::size_t at) {
  // The label ends at the first ']', so a label can't contain one, and an empty label is rejected.
  const std::size_t close = s.find(']', at + 1);
  if (close == std::string_view::npos || close == at + 1) return std::nullopt;
  constexpr std::string_view kOpen = "(https://";
  if (s.compare(close + 1, kOpen.size(), kOpen) != 0) return std::nullopt;
  const std::size_t url_begin = close + 2;
  std::size_t p = url_begin + 8;  // past "https://"
  const std::size_t first = p;
  while (p < s.size() && s[p] != ')' && s[p] != ']' && space_at(s, p) == 0) ++p;
  if (p == first || p >= s.size() || s[p] != ')') return std::nullopt;
  return Token{"link", s.substr(at + 1, close - at - 1), s.substr(url_begin, p - url_begin), p + 1};
}

std::optional<Token> bold_at(std::string_view s, std::size_t at) {
  if (s.compare(at, 2, "**") != 0) return std::nullopt;
  const std::size_t close = s.find('*', at + 2);
  // The first '*' after the opening pair must begin "**" and the inner text can't be empty, so
  // "**a*b**" is not taken as bold at its first star.
  if (close == std::string_view::npos || close == at + 2 || s.compare(close, 2, "**") != 0) return std::nullopt;
  return Token{"bold", s.substr(at + 2, close - at - 2), {}, close + 2};
}

std::optional<Token> italic_at(std::string_view s, std::size_t at) {
  // The opening star must be followed by a character that is neither a star nor white space.
  if (at + 1 >= s.size() || s[at + 1] == '*' || space_at(s, at + 1) != 0) return std::nullopt;
  const std::size_t close = s.find('*', at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  // The last character before the closing star must not be white space.
  const std::string_view inner = s.substr(at + 1, close - at - 1);
  // trim and trim_start differ in size only when the inner text ends in white space, so "*a *" is
  // rejected.
  if (text::trim(inner).size() != text::trim_start(inner).size()) return std::nullopt;
  return Token{"italic", inner, {}, close + 1};
}

std::optional<Token> code_at(std::string_view s, std::size_t at) {
  const std::size_t close = s.find('`', at + 1);
  // Empty code "``" is rejected, and the contents between the backticks are kept raw.
  if (close == std::string_view::npos || close == at + 1) return std::nullopt;
  return Token{"code", s.substr(at + 1, close - at - 1), {}, close + 1};
}

}  // namespace

Json parse_light_markdown_spans(std::string_view s) {
  Json spans = Json::array();
  // plain_from marks the start of text not yet emitted. That text is flushed as one text span just
  // before each token and once at the end.
  std::size_t plain_from = 0;
  std::size_t at = 0;
  while (at < s.size()) {
    std::optional<Token> token;
    if (s[at] == '[') token = link_at(s, at);
    else if (s[at] == '*') {
      token = bold_at(s, at);
      if (!token) token = italic_at(s, at);
    } else if (s[at] == '`') token = code_at(s, at);
    if (!token) {
      // A marker that starts no token is ordinary text, and scanning moves on by one byte.
      ++at;
      continue;
    }
    add_span(spans, "text", s.substr(plain_from, at - plain_from));
    add_span(spans, token->type, token->text, token->href);
    // For example, "a **b** c" gives text "a ", bold "b" and text " c".
    at = plain_from = token->end;
  }
  add_span(spans, "text", s.substr(plain_from));
  return spans;
}

Json parse_light_markdown(std::string_view source) {
  Json blocks = Json::array();
  while (!source.empty()) {
    const std::size_t nl = source.find('\n');
    const std::string_view raw = source.substr(0, nl);
    // Lines are split on '\n' only, and a trailing newline ends the loop without adding an empty
    // block.
    source = nl == std::string_view::npos ? std::string_view() : source.substr(nl + 1);
    const std::string_view line = text::trim(raw);
    // Blank lines produce no block.
    if (line.empty()) continue;

    Json block = Json::object();
    std::string_view body = line;
    const bool all_dashes = line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos;
    const bool all_stars = line.size() >= 3 && line.find_first_not_of('*') == std::string_view::npos;
    std::size_t hashes = 0;
    while (hashes < line.size() && line[hashes] == '#') ++hashes;
    std::size_t digits = 0;
    while (digits < line.size() && is_digit(line[digits])) ++digits;

    // Rules are tested first, so "***" and "---" become rules rather than emphasis or bullets, and
    // they carry no spans.
    if (all_dashes || all_stars) {
      blocks.push_back(Json{{"type", "rule"}, {"spans", Json::array()}});
      continue;
    } else if (hashes >= 2 && hashes <= 4 && space_at(line, hashes) > 0 &&
               !text::trim(line.substr(hashes)).empty()) {
      // A heading needs two to four '#' followed by white space and non-empty text, so "# x" and
      // "##### x" stay paragraphs with their hashes.
      block["type"] = "heading";
      block["level"] = static_cast<int>(hashes);
      body = text::trim(line.substr(hashes));
    } else if (starts_with(line, "> ")) {
      block["type"] = "quote";
      // The quote body is everything after "> " and is not trimmed again.
      body = line.substr(2);
    } else if (digits > 0 && digits < line.size() && line[digits] == '.' && space_at(line, digits + 1) > 0 &&
               !text::trim(line.substr(digits + 1)).empty()) {
      block["type"] = "numbered";
      // The number keeps its digits as written, so "01. x" gives "01".
      block["number"] = std::string(line.substr(0, digits));
      body = text::trim(line.substr(digits + 1));
    } else if (starts_with(line, "- ") || starts_with(line, "• ")) {
      block["type"] = "bullet";
      // The bullet is skipped by its byte length, which for "• " is longer than two bytes because
      // "•" is multibyte.
      body = text::trim(line.substr(line[0] == '-' ? 2 : std::string_view("• ").size()));
    } else {
      block["type"] = "paragraph";
    }
    block["spans"] = parse_light_markdown_spans(body);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace studio
