# Writes a C++ source holding the text of content JSON files, so the studio
# core (which cannot read files, least of all in WebAssembly) carries its
# built-in data. Run by core/CMakeLists.txt as:
#   cmake -DCONTENT_DIR=<content/> -DFILES=<a.json|b.json> -DOUTPUT=<file.cpp>
#         [-DNODE=<node> -DMINIFY=<minify_json.mjs>] -P embed_content.cmake
# With NODE, each file is embedded without the whitespace between its tokens.
string(REPLACE "|" ";" files "${FILES}")
set(body "")
set(table "")
set(index 0)
foreach(name IN LISTS files)
  if(name STREQUAL "")
    continue()
  endif()
  if(NODE)
    execute_process(COMMAND "${NODE}" "${MINIFY}" "${CONTENT_DIR}/${name}"
                    OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_VARIABLE why)
    if(failed)
      message(FATAL_ERROR "${name} is not valid JSON: ${why}")
    endif()
  else()
    file(READ "${CONTENT_DIR}/${name}" text)
  endif()
  string(FIND "${text}" ")studio_embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${name} contains the raw-string delimiter used for embedding")
  endif()
  string(APPEND body "constexpr char kText${index}[] = R\"studio_embed(${text})studio_embed\";\n")
  string(APPEND table "    {\"${name}\", {kText${index}, sizeof(kText${index}) - 1}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(out "// Generated from content/ by core/api/embed_content.cmake; do not edit.\n")
string(APPEND out "#include \"api/embedded_content.h\"\n\n#include <array>\n#include <utility>\n\n")
string(APPEND out "namespace studio {\nnamespace {\n\n${body}\n")
string(APPEND out "const std::pair<std::string_view, std::string_view> kEntries[] = {\n${table}    {\"\", \"\"},\n};\n\n")
string(APPEND out "}  // namespace\n\n")
string(APPEND out "std::optional<std::string_view> embedded_content(std::string_view path) {\n")
string(APPEND out "  for (const auto& [name, text] : kEntries) {\n")
string(APPEND out "    if (!name.empty() && name == path) return text;\n  }\n  return std::nullopt;\n}\n\n")
string(APPEND out "}  // namespace studio\n")

# Rewrite only on change so an unchanged content set does not recompile.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL out)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${out}")
