// The growth map's second view on multi-track editions: "By Book TOC", the
// learner's newest private source with its compiled nodes grouped under the
// source's own chapters, beside the usual "By Pillar" view.
//
//   {available, source: null | {id, title, ephemeralMemoryOnly, nodeCount,
//    chapters: [{id, title, pageRange, nodes: [{id, title, summary, sourceSpan}]}]}}
//
// The vault's sources are outside input: entries that are not objects or
// lack an id are skipped, missing texts read as empty. Chapters come in the
// source's order, only those holding compiled nodes; nodes whose chapter the
// source does not list follow in a last group with an empty id and title.
#pragma once

#include "api/json.h"

namespace studio::discover {

// `sources` as stored in the vault (`byodSources`, newest first). The view is
// available only on a multi-track edition that holds a usable source.
Json growth_map_book_view(const Json& sources, bool multi_track);

}  // namespace studio::discover
