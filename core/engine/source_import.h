// Private source import: the chapter list detected in a pasted or loaded
// excerpt, the local preview source built from it, the backend's compiled
// source mapped to the vault's record, and the checks that keep text that is
// empty, too large or not text at all out of the vault.
//
// Source record (vault `byodSources`, newest first, one per id): {id, title,
// fileName, sha256Hash, ephemeralMemoryOnly, chapters [{id, title, pageRange,
// estimatedNodes}], selectedChapterIds, compiledNodes [{id, chapterId, title,
// summary, sourceSpan}], createdAt}.
#pragma once

#include "api/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace studio::byod {

// Characters (UTF-16 code units, as the web view counts) an excerpt may hold.
inline constexpr std::size_t kMaxSourceChars = 100000;
// Characters of a loaded file that become the excerpt.
inline constexpr std::size_t kFileExcerptChars = 16000;

// The lines of a text that name a chapter: "Chapter…", "Ch.…", "Section…",
// "Part…" (any case), "第…章/节/篇" with Chinese or ASCII numerals, or
// "12. " numbering; after removing <, >, `, { and } and trimming.
std::vector<std::string> chapter_lines(std::string_view text);

// The wizard's chapters: the first 6 chapter lines {id "ch-<n>", title (64
// characters)} when at least 2 exist, else three default chapters.
Json detect_chapters(std::string_view excerpt, std::string_view locale);

// Why a text cannot be imported (empty, too large, not text), or none.
std::optional<std::string> text_problem(std::string_view text, std::string_view locale);

struct ImportRequest {
  std::string title;  // as given
  std::string fileName;
  std::string rawSampleText;
  std::vector<std::string> selectedChapterIds;
  bool ephemeralMemoryOnly = true;
  std::string locale;
};

// The source's title: the given one trimmed, else the file name without its
// extension, else "Private Study Book".
std::string source_title(const ImportRequest& r);

// Body of POST /api/v2/library/sources.
Json backend_request_body(const ImportRequest& r);

// The local preview source built from the excerpt's chapter lines.
Json local_preview_source(const ImportRequest& r, double now);

// The backend's answer mapped to a source record; none when the answer holds
// no usable source.
std::optional<Json> map_backend_source(const ImportRequest& r, const Json& answer, double now);

// `sources` with `source` put first and any other source of its id removed.
Json put_source(const Json& sources, const Json& source);

// The first `units` UTF-16 code units of a UTF-8 text, never splitting a
// character.
std::string utf16_prefix(std::string_view text, std::size_t units);

}  // namespace studio::byod
