// The growth map model as the screens read it (`v3Map`): the model's fields
// plus what both map views draw from it (status line, overview and pillar
// copy, the rose geometry and the feel-versus-judgment bars). Written
// straight to JSON text: the model is rebuilt after every answer, and
// building a tree first would cost more than the model itself.
#include "api/json_writer.h"
#include "engine/decimal_text.h"
#include "engine/growth_map.h"
#include "engine/growth_map_copy.h"
#include "engine/discover_text.h"
#include "engine/growth_rose.h"

namespace studio::discover {
namespace {

// Writes the number as decimal_text renders it, inserted raw rather than through the writer's own
// number output.
JsonWriter& dec(JsonWriter& w, std::string_view key, double v) { return w.key(key).raw(decimal_text(v)); }

// An absent score is written as JSON null rather than left out, so every node and pillar object
// carries the same keys in both forms.
void opt_field(JsonWriter& w, std::string_view key, const std::optional<double>& v) {
  w.key(key);
  if (v) {
    w.raw(decimal_text(*v));
  } else {
    w.null();
  }
}

// Same null-for-absent rule for optional texts, such as the trap label and the lead's program slug
// and title.
void opt_field(JsonWriter& w, std::string_view key, const std::optional<std::string>& v) {
  w.key(key);
  if (v) {
    w.string(*v);
  } else {
    w.null();
  }
}

// Counts go through Json as integers, not through decimal_text, so they never gain a decimal
// point.
void int_field(JsonWriter& w, std::string_view key, long long v) { w.key(key).value(Json(v)); }

// The display texts of a mounted program. The full map writes them inline; the content document
// writes them under the program's slug.
void write_program_texts(JsonWriter& w, const MountedProgram& p) {
  w.field("title", p.title).field("subtitle", p.subtitle).field("deliverableName", p.deliverableName).field("tier", p.tier);
  int_field(w, "durationDays", p.durationDays);
  w.field("isCrossNode", p.isCrossNode);
}

// The lean form keeps only the slug and the three flags; the texts it drops are in
// write_growth_map_content.
void write_program(JsonWriter& w, const MountedProgram& p, bool lean) {
  w.begin_object().field("programSlug", p.programSlug);
  if (!lean) write_program_texts(w, p);
  w.field("foundationAlreadySolid", p.foundationAlreadySolid)
      .field("unlockedByPrerequisite", p.unlockedByPrerequisite)
      .field("enrolled", p.enrolled)
      .end_object();
}

// One node object. The lean form drops title and summary and writes the belief reframe as its tag
// only; every score, count and the bar are written in both forms.
void write_node(JsonWriter& w, const MapNode& n, std::string_view locale, bool lean) {
  w.begin_object().field("id", n.id).field("pillarId", n.pillarId);
  if (!lean) w.field("title", n.title).field("summary", n.summary);
  w.field("isMuted", n.isMuted);
  opt_field(w, "feelScore", n.feelScore);
  opt_field(w, "judgmentScore", n.judgmentScore);
  opt_field(w, "baselineJudgmentScore", n.baselineJudgmentScore);
  opt_field(w, "compareJudgmentScore", n.compareJudgmentScore);
  w.field("confidenceTier", n.confidenceTier).field("fogCell", n.fogCell).field("contrastBridge", n.contrastBridge);
  int_field(w, "quizCount", n.quizCount);
  int_field(w, "realityWinsCount", n.realityWinsCount);
  w.field("campWantedVoted", n.campWantedVoted);
  int_field(w, "actionEvidenceCount", n.actionEvidenceCount);
  opt_field(w, "topWatershedTrapLabel", n.topWatershedTrapLabel);
  // Exactly one of the two belief keys appears: topBeliefTag (a string or null) in the lean form,
  // topBeliefReframe (an object with prompt hint and reframe, or null) in the full form.
  if (lean) {
    w.key("topBeliefTag");
    if (n.topBeliefReframe) {
      w.string(n.topBeliefReframe->tag);
    } else {
      w.null();
    }
  } else if (w.key("topBeliefReframe"); n.topBeliefReframe) {
    w.begin_object()
        .field("promptHint", n.topBeliefReframe->promptHint)
        .field("reframe", n.topBeliefReframe->reframe)
        .end_object();
  } else {
    w.null();
  }
  w.key("mountedPrograms").begin_array();
  for (const auto& p : n.mountedPrograms) write_program(w, p, lean);
  w.end_array().key("shippedArtifacts").begin_array();
  // Each artifact is written as the Json it points to, in the order the node lists them.
  for (const Json* a : n.shippedArtifacts) w.value(*a);
  w.end_array();
  int_field(w, "communityWantCount", n.communityWantCount);
  w.field("scrutabilitySummary", n.scrutabilitySummary);
  dec(w, "priorityScore", n.priorityScore);
  // The bar is built from the same three scores written above, so its markers always agree with
  // the node's own fields.
  w.key("bar");
  write_feel_judgment_bar(w, n.feelScore, n.judgmentScore, n.compareJudgmentScore, locale);
  // sourceChapterId comes from the node's bundle record and is written only when that record has
  // one.
  if (const Json* chapter = member(*n.node, "sourceChapterId")) w.field("sourceChapterId", *chapter);
  w.end_object();
}

void write_pillar(JsonWriter& w, const MapPillar& p, std::string_view track_id, std::string_view locale, bool lean) {
  w.begin_object().field("id", p.id);
  if (!lean) w.field("code", p.code).field("title", p.title).field("shortTitle", p.shortTitle).field("summary", p.summary);
  int_field(w, "exploredCount", p.exploredCount);
  int_field(w, "totalCount", p.totalCount);
  opt_field(w, "feelScore", p.feelScore);
  opt_field(w, "judgmentScore", p.judgmentScore);
  opt_field(w, "baselineJudgmentScore", p.baselineJudgmentScore);
  opt_field(w, "compareJudgmentScore", p.compareJudgmentScore);
  w.field("contrastBridge", p.contrastBridge).key("bar");
  write_feel_judgment_bar(w, p.feelScore, p.judgmentScore, p.compareJudgmentScore, locale);
  // Pillar copy appears only in the full form. pillar_copy_text keeps the text once made, so
  // rebuilding the map after each answer does not regenerate it.
  if (!lean) w.key("copy").raw(pillar_copy_text(track_id, locale, p));
  w.end_object();
}

void write_lead(JsonWriter& w, const std::optional<NextStepLead>& lead) {
  // No lead writes null for nextStepLead.
  if (!lead) {
    w.null();
    return;
  }
  w.begin_object()
      .field("nodeId", lead->nodeId)
      .field("nodeTitle", lead->nodeTitle)
      .field("pillarId", lead->pillarId)
      .field("reason", lead->reason)
      .field("primaryCtaKind", lead->primaryCtaKind);
  opt_field(w, "primaryProgramSlug", lead->primaryProgramSlug);
  opt_field(w, "primaryProgramTitle", lead->primaryProgramTitle);
  w.field("needsCalibrationFirst", lead->needsCalibrationFirst).end_object();
}

// The camp fields the map and the explore header show; the full record is in
// the track view's `bootcamps`.
void write_camp_summary(JsonWriter& w, const Json* camp, bool lean = false) {
  // No camp, for example no matched camp, writes null in place of the summary object.
  if (camp == nullptr) {
    w.null();
    return;
  }
  w.begin_object();
  for (const char* key : {"id", "title", "subtitle", "finalDeliverable", "durationDays", "tier", "targetAxisID",
                          "primaryNodeId", "coverImage"}) {
    // "id" is the first key, so in lean form the loop stops at the second key and the summary is
    // just {id}. Keys missing from the camp record are skipped, never written as null.
    if (lean && std::string_view(key) != "id") break;
    if (const Json* v = member(*camp, key)) w.field(key, *v);
  }
  w.end_object();
}

void write_ranked(JsonWriter& w, const std::vector<RankedCamp>& ranked, bool lean) {
  w.begin_array();
  for (const auto& r : ranked) {
    w.begin_object().key("program");
    write_camp_summary(w, r.program, lean);
    // Score goes through decimal_text like the node priority scores; the rest are copied from the
    // ranked record.
    dec(w, "score", r.score)
        .field("primaryNodeId", r.primaryNodeId)
        .field("primaryNodeTitle", r.primaryNodeTitle)
        .field("moneySavingShieldTriggered", r.moneySavingShieldTriggered)
        .field("reasonTag", r.reasonTag)
        .end_object();
  }
  w.end_array();
}

// The first two non-muted nodes the concerns card shows as quiet strengths.
void write_strength_nodes(JsonWriter& w, const GrowthMap& map) {
  w.begin_array();
  int shown = 0;
  for (const auto& n : map.nodes) {
    if (shown == 2) break;
    // A node qualifies when it is not muted and either its contrast bridge is strength_above_feel
    // or its fog cell is mastered; if both hold, kind is strength_above_feel. Nodes are taken in
    // map order, so with three qualifying nodes only the first two are listed.
    if (n.isMuted || (n.contrastBridge != "strength_above_feel" && n.fogCell != "mastered")) continue;
    w.begin_object()
        .field("nodeId", n.id)
        .field("title", n.title)
        .field("kind", n.contrastBridge == "strength_above_feel" ? "strength_above_feel" : "mastered")
        .end_object();
    ++shown;
  }
  w.end_array();
}

}  // namespace

// rankCamps output: always the full form, starting from a 1024-byte buffer.
std::string write_ranked_camps(const std::vector<RankedCamp>& ranked) {
  JsonWriter w(1024);
  write_ranked(w, ranked, false);
  return w.take();
}

std::string write_growth_map(const GrowthMap& map, const GrowthMapInputs& in, MapForm form) {
  const bool lean = form == MapForm::kLean;
  // Starting buffer sizes differ by form; the lean form omits most texts and is much smaller.
  JsonWriter w(lean ? 32 * 1024 : 96 * 1024);
  w.begin_object().field("trackId", map.trackId).key("pillars").begin_array();
  for (const auto& p : map.pillars) write_pillar(w, p, map.trackId, in.locale, lean);
  w.end_array().key("nodes").begin_array();
  for (const auto& n : map.nodes) write_node(w, n, in.locale, lean);
  w.end_array().key("nextStepLead");
  write_lead(w, map.nextStepLead);
  w.key("styles").begin_array();
  for (const auto& s : map.styles) {
    if (lean) {
      // Lean styles keep only id and position; titles, poles and descriptions are in the content
      // document's styles.
      w.begin_object().field("id", s["id"]).field("position", s["position"]).end_object();
    } else {
      w.value(s);
    }
  }
  w.end_array().field("topBeliefInsights", map.topBeliefInsights).field("snapshots", map.snapshots);
  int_field(w, "illuminatedNodeCount", map.illuminatedNodeCount);
  int_field(w, "calibratedNodeCount", map.calibratedNodeCount);
  int_field(w, "totalActiveNodeCount", map.totalActiveNodeCount);
  w.key("matchedCamp");
  write_camp_summary(w, map.matchedCamp, lean);
  w.key("rankedCamps");
  write_ranked(w, map.rankedCamps, lean);
  w.field("styleCardUnlocked", map.styleCardUnlocked).field("concernsCardUnlocked", map.concernsCardUnlocked);
  w.key("strengthNodes");
  write_strength_nodes(w, map);
  // The status line and the overview card are derived here, not stored in the model; the card
  // takes the any-signal variant once at least one node is illuminated.
  w.field("statusLine", map_status_line(in.locale, map))
      .key("overviewCard")
      .raw(overview_card_text(map.trackId, in.locale, map.illuminatedNodeCount > 0))
      .key("rose");
  // Sector labels and cell titles are written only in the full form.
  write_rose_layout(w, map, in.locale, !lean);
  w.end_object();
  return w.take();
}

// Builds the texts the lean map leaves out, keyed by node id, belief tag, program slug, pillar id,
// camp id and style id, so they can be found from the ids the lean map carries. It reads only the
// bundle, the camps and the locale.
std::string write_growth_map_content(const TrackBundle& bundle, const Json& bootcamps, std::string_view locale) {
  JsonWriter w(64 * 1024);
  w.begin_object().key("nodes").begin_object();
  for (const auto& node : bundle.nodes()) {
    const std::string& id = node["id"].get_ref<const std::string&>();
    const Json* text = content_record(node, locale);
    std::string title = content_text(text, "title");
    // A node with no localized title falls back to its code, so the title is never empty when the
    // code is set.
    if (title.empty()) title = node["code"].get<std::string>();
    w.key(id).begin_object().field("title", title).field("summary", content_text(text, "summary"));
    w.key("beliefs").begin_object();
    // Belief texts are keyed by tag, the same value the lean node writes as topBeliefTag.
    for (const auto& belief : node["beliefCatalog"]) {
      const Json* b = content_record(belief, locale);
      w.key(belief["tag"].get_ref<const std::string&>())
          .begin_object()
          .field("promptHint", content_text(b, "promptHint"))
          .field("reframe", content_text(b, "reframe"))
          .end_object();
    }
    w.end_object().key("programs").begin_object();
    for (const auto& p : linked_programs(bundle, bootcamps, locale, id)) {
      w.key(p.programSlug).begin_object();
      write_program_texts(w, p);
      w.end_object();
    }
    w.end_object().end_object();
  }
  w.end_object().key("pillars").begin_object();
  // Pillars follow the bundle's sorted order, and the label uses rose_label, the same cut the rose
  // applies to sector labels.
  for (const Json* p : bundle.sorted_pillars()) {
    MapPillar pillar = pillar_texts(*p, locale);
    w.key(pillar.id)
        .begin_object()
        .field("code", pillar.code)
        .field("title", pillar.title)
        .field("shortTitle", pillar.shortTitle)
        .field("summary", pillar.summary)
        .field("label", rose_label(pillar.title, locale))
        .key("copy")
        .raw(pillar_copy_text(bundle.id(), locale, pillar))
        .end_object();
  }
  w.end_object().key("camps").begin_object();
  // A non-array bootcamps gives an empty camps object, and entries that are not objects are
  // skipped; each camp gets the full summary.
  if (bootcamps.is_array()) {
    for (const auto& camp : bootcamps) {
      if (!camp.is_object()) continue;
      w.key(string_or(camp, "id"));
      write_camp_summary(w, &camp);
    }
  }
  w.end_object().key("styles").begin_object();
  for (const auto& d : array_or_empty(bundle.doc, "styleDimensions")) {
    const Json* text = content_record(d, locale);
    std::string title = content_text(text, "title");
    // Same fallback as node titles: an empty localized style title becomes the style's code.
    if (title.empty()) title = string_or(d, "code");
    w.key(string_or(d, "id"))
        .begin_object()
        .field("title", title)
        .field("leftPole", content_text(text, "leftPole"))
        .field("rightPole", content_text(text, "rightPole"))
        .field("description", content_text(text, "description"))
        .end_object();
  }
  w.end_object().end_object();
  return w.take();
}

}  // namespace studio::discover
