/*
 * Turns a pasted or loaded excerpt into a wizard chapter list and a vault source record, which is
 * either built locally or mapped from the backend's answer. Text handling decodes UTF-8 by hand
 * and follows the web view: JavaScript white space for trimming, U+FFFD for bad bytes, and UTF-16
 * code units for lengths and cut titles, so counts match what the UI shows. chapter_lines feeds
 * both detect_chapters and local_preview_source. source_title is shared by the request body, the
 * preview and the mapped record, and put_source places either record first in the list.
 */
#include "engine/source_import.h"

#include "engine/iso_time.h"
#include "engine/learner_math.h"
#include "engine/learner_records.h"
#include "engine/localized_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace studio::byod {
namespace {

// These set the chapter cap and the UTF-16 title lengths for the wizard, the preview chapters and
// the node titles.
constexpr std::size_t kWizardChapters = 6;
constexpr std::size_t kWizardTitleChars = 64;
constexpr std::size_t kPreviewTitleChars = 56;
constexpr std::size_t kNodeTitleChars = 28;
// Preview chapter n spans pages 24(n-1)+1 to 24n, so chapter 2 reads p.25–48.
constexpr int kPagesPerChapter = 24;
// Share of replacement or control characters above which a text is taken for
// a binary file decoded as text.
constexpr double kMaxGarbageShare = 0.02;

// This is true for any zh… tag, such as zh-TW, because normalize_locale maps them all to zh-Hans.
bool zh(std::string_view locale) { return normalize_locale(locale) == "zh-Hans"; }

// Decodes one UTF-8 character at `i` (advancing it); invalid bytes read as
// U+FFFD, the way the web view decodes them.
char32_t next_char(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and
  // 11110xxx gives 4. A stray continuation byte or a byte of 0xF8 and up gives 0, which is read as
  // invalid.
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  // On a bad lead byte, or a sequence cut off by the end of the text, only one byte is consumed,
  // so decoding resumes at the next byte.
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // This masks off the length marker. For len 2, 0x7F >> 2 = 0x1F keeps the five payload bits of
  // 110xxxxx; for len 3, 0x0F keeps four bits.
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto cont = static_cast<unsigned char>(s[i + k]);
    // A byte that is not 10xxxxxx ends the sequence early, and again only the lead byte is
    // skipped.
    if ((cont >> 6) != 0x2) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cont & 0x3F);
  }
  i += len;
  return c;
}

// White space as JavaScript's trim and \s know it.
bool is_js_space(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::string js_trim(std::string_view s) {
  // start begins at size as a "nothing found" marker, and end follows the byte just past the last
  // non-space character. An empty or all-space text therefore leaves start >= end and returns an
  // empty string.
  std::size_t start = s.size(), end = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    if (is_js_space(next_char(s, i))) continue;
    if (start == s.size()) start = at;
    end = i;
  }
  return start < end ? std::string(s.substr(start, end - start)) : std::string();
}

// The comparison is byte-wise with ASCII tolower, so prefix must already be lower-case, as every
// prefix in is_chapter_line is.
bool starts_with_ci(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != prefix[i]) return false;
  }
  return true;
}

bool is_chinese_numeral(char32_t c) {
  constexpr char32_t kNumerals[] = {U'一', U'二', U'三', U'四', U'五', U'六', U'七', U'八', U'九', U'十'};
  return (c >= '0' && c <= '9') || std::find(std::begin(kNumerals), std::end(kNumerals), c) != std::end(kNumerals);
}

bool is_chapter_line(std::string_view line) {
  // The prefix alone decides, with nothing required after it: "CHAPTER 3" and "Part II" both
  // match.
  for (std::string_view prefix : {"chapter", "ch.", "section", "part"}) {
    if (starts_with_ci(line, prefix)) return true;
  }
  std::size_t i = 0;
  // ASCII numbering needs digits, a dot and then a space that is not the last character. "12.
  // Intro" matches, but "12." and "12.5" do not.
  if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i + 1 >= line.size() || line[i] != '.') return false;
    ++i;
    return is_js_space(next_char(line, i));
  }
  // Otherwise the line must open with 第, then one or more numerals, then 章, 节 or 篇. "第3章" and
  // "第十二节" match; "第章" does not.
  if (line.empty() || next_char(line, i) != U'第') return false;
  int numerals = 0;
  while (i < line.size()) {
    const std::size_t at = i;
    const char32_t c = next_char(line, i);
    if (is_chinese_numeral(c)) {
      ++numerals;
      continue;
    }
    // Steps back so that the first non-numeral is read again as the mark.
    i = at;
    break;
  }
  if (numerals == 0 || i >= line.size()) return false;
  const char32_t mark = next_char(line, i);
  return mark == U'章' || mark == U'节' || mark == U'篇';
}

std::string without_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  // A leading dot stays part of the name, so ".notes" is kept whole, and "a.b.txt" becomes "a.b".
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

int non_empty_lines(std::string_view text) {
  int count = 0;
  std::size_t start = 0;
  // The text is split on '\n' only. The condition start <= size lets the piece after the last
  // newline be checked too, and a stray '\r' is trimmed away as JavaScript white space.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!js_trim(text.substr(start, end - start)).empty()) ++count;
    start = end + 1;
  }
  return count;
}

// The parts are joined with an en dash, so page_range(25, 48) gives "p.25–48".
std::string page_range(int from, int to) { return "p." + std::to_string(from) + "–" + std::to_string(to); }

Json text_list(const std::vector<std::string>& v) {
  Json out = Json::array();
  for (const auto& s : v) out.push_back(s);
  return out;
}

bool selected(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::string utf16_prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0, i = 0;
  while (i < text.size()) {
    std::size_t next = i;
    const char32_t c = next_char(text, next);
    // A character at or above U+10000 counts as two units, the surrogate pair the web view holds.
    // The prefix stops before any character that would pass the limit, so utf16_prefix("a😀", 2)
    // returns "a".
    const std::size_t width = c >= 0x10000 ? 2 : 1;
    if (used + width > units) break;
    used += width;
    i = next;
  }
  return std::string(text.substr(0, i));
}

std::vector<std::string> chapter_lines(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  // ASCII bytes never occur inside a multi-byte UTF-8 sequence, so dropping these five bytes one
  // at a time leaves other characters whole. This also lets "<Chapter 1>" or "`Part 2`" be
  // recognised.
  for (char c : text) {
    if (c != '<' && c != '>' && c != '`' && c != '{' && c != '}') cleaned.push_back(c);
  }
  std::vector<std::string> out;
  std::size_t start = 0;
  const std::string_view all(cleaned);
  while (start <= all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    // Each line is trimmed before testing, so an indented "  Chapter 2" matches and is stored
    // without its indentation.
    std::string line = js_trim(all.substr(start, end - start));
    if (!line.empty() && is_chapter_line(line)) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

Json detect_chapters(std::string_view excerpt, std::string_view locale) {
  const auto lines = chapter_lines(excerpt);
  Json out = Json::array();
  // A single chapter line counts as none: with fewer than 2 lines, the three fixed chapters are
  // used, in Chinese for zh locales and in English for every other locale.
  if (lines.size() >= 2) {
    for (std::size_t i = 0; i < lines.size() && i < kWizardChapters; ++i) {
      out.push_back(Json{{"id", "ch-" + std::to_string(i + 1)}, {"title", utf16_prefix(lines[i], kWizardTitleChars)}});
    }
    return out;
  }
  const char* const kZh[] = {"第 1 章 · 核心判断框架", "第 2 章 · 实战评估与排障", "第 3 章 · 真实交付工作流"};
  const char* const kEn[] = {"Chapter 1 · Core Decision Principles", "Chapter 2 · Diagnostic Evaluation",
                             "Chapter 3 · Production Execution"};
  for (int i = 0; i < 3; ++i) {
    out.push_back(Json{{"id", "ch-" + std::to_string(i + 1)}, {"title", zh(locale) ? kZh[i] : kEn[i]}});
  }
  return out;
}

namespace {

// What the text check tells the learner, per locale; English for any other.
struct TextProblemCopy {
  std::string_view locale, empty, too_long, not_text;
};
constexpr TextProblemCopy kTextProblemCopy[] = {
    {"zh-Hans", "请先粘贴或载入一段目录或节选文本。", "文本过长（超过 10 万字），请只粘贴目录或一段节选。",
     "这看起来不是文本，请选择 .md 或 .txt 文件。"},
    {"en", "Paste or load an excerpt first.",
     "The text is too long (over 100,000 characters). Paste the table of contents or an excerpt.",
     "This is not text. Choose a .md or .txt file."},
    {"ja", "先に目次か抜粋を貼り付けるか、読み込んでください。",
     "テキストが長すぎます（10 万文字超）。目次か抜粋だけを貼り付けてください。",
     "テキストではないようです。.md または .txt ファイルを選んでください。"},
    {"es", "Primero pega o carga un fragmento.",
     "El texto es demasiado largo (más de 100.000 caracteres). Pega el índice o un fragmento.",
     "Esto no es texto. Elige un archivo .md o .txt."},
    {"de", "Füge zuerst einen Auszug ein oder lade ihn.",
     "Der Text ist zu lang (über 100.000 Zeichen). Füge nur das Inhaltsverzeichnis oder einen Auszug ein.",
     "Das ist kein Text. Wähle eine .md- oder .txt-Datei."},
};

const TextProblemCopy& text_problem_copy(std::string_view locale) {
  const std::string normalized = normalize_locale(locale);
  for (const auto& copy : kTextProblemCopy) {
    if (copy.locale == normalized) return copy;
  }
  // Index 1 is the English row. It serves any locale without a row of its own, so the table's row
  // order matters.
  return kTextProblemCopy[1];
}

}  // namespace

std::optional<std::string> text_problem(std::string_view text, std::string_view locale) {
  const TextProblemCopy& copy = text_problem_copy(locale);
  // The checks run in order, so an all-space text reports empty even when it is also over the
  // length limit.
  if (js_trim(text).empty()) return std::string(copy.empty);
  if (learner::utf16_length(text) > kMaxSourceChars) return std::string(copy.too_long);
  std::size_t chars = 0, garbage = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = next_char(text, i);
    ++chars;
    // A NUL character rejects the text at once, whatever the garbage share.
    if (c == 0) return std::string(copy.not_text);
    // Undecodable bytes, and C0 controls other than tab, newline and carriage return, count as
    // garbage. The text fails once garbage exceeds 2% of its characters: 21 of 1,000 fails, while
    // 20 passes.
    if (c == 0xFFFD || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) ++garbage;
  }
  if (static_cast<double>(garbage) > kMaxGarbageShare * static_cast<double>(chars)) return std::string(copy.not_text);
  return std::nullopt;
}

std::string source_title(const ImportRequest& r) {
  std::string title = js_trim(r.title);
  // The file name is trimmed before its extension is cut, so " notes.md " gives "notes".
  if (title.empty()) title = without_extension(js_trim(r.fileName));
  return title.empty() ? "Private Study Book" : title;
}

Json backend_request_body(const ImportRequest& r) {
  return Json{{"title", source_title(r)},
              {"content", r.rawSampleText},
              {"sourceType", "textbook_doc"},
              {"selectedChapterIds", text_list(r.selectedChapterIds)},
              {"ephemeralMemoryOnly", r.ephemeralMemoryOnly},
              {"locale", r.locale}};
}

Json local_preview_source(const ImportRequest& r, double now) {
  const std::string title = source_title(r);
  const auto lines = chapter_lines(r.rawSampleText);
  Json chapters = Json::array();
  // With two or more chapter lines, up to six become chapters with 24-page ranges and 4 estimated
  // nodes each. Otherwise four built-in chapters are used, and the first carries the source title.
  if (lines.size() >= 2) {
    for (std::size_t i = 0; i < lines.size() && i < kWizardChapters; ++i) {
      const int n = static_cast<int>(i) + 1;
      chapters.push_back(Json{{"id", "ch-" + std::to_string(n)},
                              {"title", utf16_prefix(lines[i], kPreviewTitleChars)},
                              {"pageRange", page_range(kPagesPerChapter * (n - 1) + 1, kPagesPerChapter * n)},
                              {"estimatedNodes", 4}});
    }
  } else {
    const std::pair<std::string, std::pair<std::string, int>> kDefaults[] = {
        {"1. " + title + " · Core Principles", {page_range(1, 32), 4}},
        {"2. Diagnostic Decision Frameworks", {page_range(33, 74), 5}},
        {"3. High-Stakes Case Execution", {page_range(75, 118), 4}},
        {"4. Pitfalls & Failure Modes", {page_range(119, 156), 3}}};
    int n = 0;
    for (const auto& [chapter_title, detail] : kDefaults) {
      chapters.push_back(Json{{"id", "ch-" + std::to_string(++n)},
                              {"title", chapter_title},
                              {"pageRange", detail.first},
                              {"estimatedNodes", detail.second}});
    }
  }
  std::vector<std::string> chosen = r.selectedChapterIds;
  // When no chapter ids were chosen, the first two chapters are selected. Chosen ids that match no
  // chapter simply produce no nodes.
  if (chosen.empty()) {
    for (std::size_t i = 0; i < chapters.size() && i < 2; ++i) chosen.push_back(chapters[i]["id"].get<std::string>());
  }
  Json nodes = Json::array();
  int k = 0;
  for (const auto& chapter : chapters) {
    const std::string id = chapter["id"].get<std::string>();
    if (!selected(chosen, id)) continue;
    // k counts only selected chapters, so the second selected chapter's spans read §2.1 and §2.3
    // whatever its place in the list.
    ++k;
    const std::string short_title = utf16_prefix(chapter["title"].get<std::string>(), kNodeTitleChars);
    const std::string range = chapter["pageRange"].get<std::string>();
    // Each selected chapter gets two nodes, with the ids "byod-<chapterId>-n1" and
    // "byod-<chapterId>-n2".
    nodes.push_back(Json{{"id", "byod-" + id + "-n1"},
                         {"chapterId", id},
                         {"title", short_title + " · Action Criterion"},
                         {"summary", "Distilled observable action node anchored to source chapter."},
                         {"sourceSpan", range + " · §" + std::to_string(k) + ".1"}});
    nodes.push_back(Json{{"id", "byod-" + id + "-n2"},
                         {"chapterId", id},
                         {"title", short_title + " · Edge-Case Tradeoff"},
                         {"summary", "Boundary condition & common misconception check."},
                         {"sourceSpan", range + " · §" + std::to_string(k) + ".3"}});
  }
  const std::string file = js_trim(r.fileName);
  // The id derives from now alone, so previews made at the same now share an id, and put_source
  // keeps only the last of them.
  return Json{{"id", "byod-" + std::to_string(saturated_integer(now))},
              {"title", title},
              {"fileName", file.empty() ? "study-notes.pdf" : file},
              {"sha256Hash", "sha256-" + std::to_string(learner::utf16_length(title)) + "-" +
                                 std::to_string(non_empty_lines(r.rawSampleText))},
              {"ephemeralMemoryOnly", r.ephemeralMemoryOnly},
              {"chapters", std::move(chapters)},
              {"selectedChapterIds", text_list(chosen)},
              {"compiledNodes", std::move(nodes)},
              {"createdAt", format_iso_ms(now)}};
}

std::optional<Json> map_backend_source(const ImportRequest& r, const Json& answer, double now) {
  const Json& source = object_or_empty(answer, "source");
  const std::string id = string_or(source, "id");
  // An answer with no source id yields no record.
  if (id.empty()) return std::nullopt;
  const std::string track = string_or(answer, "compiledTrackId");
  // Both counts are clamped at zero, and a missing count reads as 0.
  const long long node_count = std::max(0LL, saturated_integer(number_or(answer, "compiledNodeCount", 0)));
  const long long card_count = std::max(0LL, saturated_integer(number_or(answer, "compiledCardCount", 0)));

  const Json& toc = array_or_empty(source, "tocTree");
  long long compiled_chapters = 0;
  // Compiled chapters are counted over every tocTree entry, including entries the next loop skips
  // for lacking an id, and each compiled chapter's node share divides by this total.
  for (const auto& c : toc) compiled_chapters += bool_or(c, "compiled", false) ? 1 : 0;
  Json chapters = Json::array();
  long long position = 0;
  for (const auto& c : toc) {
    // position counts every entry, skipped ones included, so a missing index defaults to the
    // entry's 1-based place in tocTree.
    ++position;
    const std::string chapter_id = string_or(c, "chapterId");
    if (!c.is_object() || chapter_id.empty()) continue;
    const long long index = saturated_integer(number_or(c, "index", static_cast<double>(position)));
    const double chars = number_or(c, "estimatedCharCount", 800);
    // Pages are estimated at 300 characters a page, with at least 1. The default of 800 characters
    // gives round(2.67) = 3 pages, shown as "§2 (3p)" for index 2.
    const long long pages = std::max(1LL, saturated_integer(std::round(chars / 300)));
    // A compiled chapter gets its share of node_count, with at least 1: 10 nodes over 4 compiled
    // chapters gives round(2.5) = 3. An uncompiled chapter gets a fixed 3.
    const long long estimated = bool_or(c, "compiled", false)
                                    ? std::max(1LL, saturated_integer(std::round(static_cast<double>(node_count) /
                                                                                 std::max(1LL, compiled_chapters))))
                                    : 3;
    chapters.push_back(Json{{"id", chapter_id},
                            {"title", string_or(c, "title")},
                            {"pageRange", "§" + std::to_string(index) + " (" + std::to_string(pages) + "p)"},
                            {"estimatedNodes", estimated}});
  }

  std::vector<std::string> chosen = r.selectedChapterIds;
  // Selection falls back from the request's ids to the backend's compiledChapterIds, and then to
  // the first two chapters.
  if (chosen.empty()) {
    for (const auto& v : array_or_empty(source, "compiledChapterIds")) {
      if (v.is_string()) chosen.push_back(v.get<std::string>());
    }
  }
  if (chosen.empty()) {
    for (std::size_t i = 0; i < chapters.size() && i < 2; ++i) chosen.push_back(chapters[i]["id"].get<std::string>());
  }
  Json nodes = Json::array();
  int k = 0;
  const std::string summary = "Compiled into private track " + track + " (" + std::to_string(node_count) +
                              " nodes, " + std::to_string(card_count) + " cards).";
  for (const auto& chapter : chapters) {
    const std::string chapter_id = chapter["id"].get<std::string>();
    if (!selected(chosen, chapter_id)) continue;
    // As in the preview, k counts only selected chapters and numbers their spans.
    ++k;
    // Each selected chapter gets one node with the id "<track>:<chapterId>:n1", and all of these
    // nodes share the same summary.
    nodes.push_back(Json{{"id", track + ":" + chapter_id + ":n1"},
                         {"chapterId", chapter_id},
                         {"title", chapter["title"]},
                         {"summary", summary},
                         {"sourceSpan", chapter["pageRange"].get<std::string>() + " · §" + std::to_string(k)}});
  }
  const std::string title = string_or(source, "title");
  const std::string file = js_trim(r.fileName);
  const Json* ephemeral = member(source, "ephemeralMemoryOnly");
  const std::string created = string_or(source, "createdAt");
  return Json{{"id", id},
              {"title", title.empty() ? source_title(r) : title},
              {"fileName", file.empty() ? "study-notes.pdf" : file},
              {"sha256Hash", string_or(source, "contentSha256")},
              {"ephemeralMemoryOnly", ephemeral != nullptr && ephemeral->is_boolean() ? ephemeral->get<bool>()
                                                                                      : r.ephemeralMemoryOnly},
              {"chapters", std::move(chapters)},
              {"selectedChapterIds", text_list(chosen)},
              {"compiledNodes", std::move(nodes)},
              {"createdAt", created.empty() ? format_iso_ms(now) : created}};
}

Json put_source(const Json& sources, const Json& source) {
  Json out = Json::array();
  // The new source goes first. The old entries follow in their order, minus any with the same id,
  // and a sources value that is not an array yields a one-item list.
  out.push_back(source);
  const std::string id = string_or(source, "id");
  if (sources.is_array()) {
    for (const auto& s : sources) {
      if (string_or(s, "id") != id) out.push_back(s);
    }
  }
  return out;
}

}  // namespace studio::byod
