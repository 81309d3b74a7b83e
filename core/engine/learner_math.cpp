#include "engine/learner_math.h"

#include "api/clamp_and_trim.h"
#include "engine/learner_params.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace studio::learner {
namespace {

using namespace params;

constexpr double kPi = 3.14159265358979323846;

// The share of evidence left after `to - from` ms: 2^(−days / half-life).
double decay_factor(double from, double to, double half_life) {
  if (from <= 0 || to <= from) return 1;
  const double days = (to - from) / kDayMs;
  return std::pow(2.0, -days / std::max(kMinHalfLifeDays, half_life));
}

template <class V>
const V* lookup(const std::vector<std::pair<std::string, V>>& table, std::string_view key) {
  for (const auto& [k, v] : table) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace

double half_life_days(SlotKind kind) {
  switch (kind) {
    case SlotKind::Exposure:
      return kExposureHalfLifeDays;
    case SlotKind::Confidence:
      return kConfidenceHalfLifeDays;
    case SlotKind::Desire:
      return kDesireHalfLifeDays;
    case SlotKind::Belief:
      return kBeliefHalfLifeDays;
    case SlotKind::Style:
      return kStyleHalfLifeDays;
  }
  return kConfidenceHalfLifeDays;
}

double half_life_days(const SignalType& type) { return half_life_days(type.slot().value_or(SlotKind::Confidence)); }

double modality_base_weight(Modality m) {
  if (m == Modality::PairwiseDuel) return kPairwiseDuelWeight;
  if (m == Modality::SpectrumSlider) return kSpectrumSliderWeight;
  return kBinarySwipeWeight;
}

double quiz_kind_weight(QuestionKind k) {
  if (k == QuestionKind::MultiChoice) return kMultiChoiceWeight;
  if (k == QuestionKind::FillInBlank) return kFillInBlankWeight;
  return kSingleChoiceWeight;
}

double review_source_multiplier(ReviewSource s) {
  switch (s) {
    case ReviewSource::MicroTask:
      return kMicroTaskReviewWeight;
    case ReviewSource::OpenExpression:
      return kOpenExpressionReviewWeight;
    case ReviewSource::CampArtifact:
      return kCampArtifactReviewWeight;
    case ReviewSource::Quiz:
      break;
  }
  return kQuizReviewWeight;
}

// --- slots -------------------------------------------------------------------

std::optional<double> slot_mean(const SignalSlot* slot) {
  if (slot == nullptr || !(slot->w > 0)) return std::nullopt;
  return clamp01(slot->s / slot->w);
}

namespace {

// The slot cap: the weight g of an observation m is cut so that the mean t of
// an established slot (weight w ≥ kEstablishedSlotWeight) moves by at most
// kMaxMeanShift, i.e. g·|m − t| / (w + g) ≤ kMaxMeanShift.
double capped_weight(double s, double w, double m, double g) {
  if (w < kEstablishedSlotWeight) return g;
  const double t = s / w;
  const double d = std::fabs(m - t);
  if (d > kMaxMeanShift && g * d / (w + g) > kMaxMeanShift) return kMaxMeanShift * w / (d - kMaxMeanShift);
  return g;
}

}  // namespace

SlotUpdate update_slot(const SignalSlot& slot, double value, double weight, double half_life, double now) {
  const double m = clamp01(value);
  double g = std::isfinite(weight) ? weight : 0;
  if (g <= 0) return {slot, 0};
  double s = slot.s, w = slot.w;
  if (w > 0 && slot.updatedAt > 0 && now > slot.updatedAt) {
    const double f = decay_factor(slot.updatedAt, now, half_life);
    s *= f;
    w *= f;
  }
  g = capped_weight(s, w, m, g);
  return {{s + g * m, w + g, std::max(slot.updatedAt, now)}, g};
}

SignalSlot remove_from_slot(const SignalSlot* slot, double value, double weight, double applied_at,
                            double half_life, double now) {
  if (slot == nullptr) return {};
  if (slot->w <= 0 || !(weight > 0)) return *slot;
  const double m = clamp01(value);
  // Both the slot and the observation decay to the same instant before the
  // observation is taken out.
  const double p = std::max({slot->updatedAt, applied_at, now});
  const double f_slot = decay_factor(slot->updatedAt, p, half_life);
  const double f_obs = decay_factor(applied_at, p, half_life);
  const double v = slot->w * f_slot - weight * f_obs;
  if (v <= kEmptySlotWeight) return {};
  return {std::clamp(slot->s * f_slot - weight * m * f_obs, 0.0, v), v, p};
}

SignalSlot override_slot(const SignalSlot& slot, double value, double now) {
  const double v = clamp01(value);
  return {kOverrideKeptShare * slot.s + kOverrideWeight * v, kOverrideKeptShare * slot.w + kOverrideWeight,
          std::max(slot.updatedAt, now)};
}

double canonical_value(double u, double polarity) {
  return clamp01((1 - polarity) / 2 + polarity * clamp01(u));
}

// --- explore-card signal weight ------------------------------------------------

namespace {

struct CountedDwell {
  double ms = 0;         // the dwell that counts: active, within wall and cap
  bool away = false;     // the answer came after an absence
};

// The active dwell without an idle tail, capped by the wall dwell and by
// kDwellCapFactor × the card's reading time (350 + 45 · chars ms), within
// [kMinDwellCapMs, kMaxDwellCapMs].
CountedDwell counted_dwell(const SignalInput& in) {
  double active = std::max(0.0, std::isfinite(in.activeDwellMs) ? in.activeDwellMs : 0);
  const double wall = in.wallDwellMs ? std::max(active, *in.wallDwellMs) : active;
  bool away = false;
  if (in.idleTailExceeded15s) {
    active = std::max(0.0, active - kIdleTailMs);
    away = true;
  } else if (wall - active >= kIdleTailMs) {
    away = true;
  }
  const double chars = std::max(kMinCardChars, in.textChars.value_or(kDefaultCardChars));
  const double cap =
      std::clamp(kDwellCapFactor * (kReadingBaseMs + kReadingMsPerChar * chars), kMinDwellCapMs, kMaxDwellCapMs);
  return {std::max(0.0, std::min({active, wall, cap, kMaxDwellCapMs})), away};
}

// Quick answers count less: floor + (1 − floor) ((c − kMinCountedDwellMs) /
// (ramp end − kMinCountedDwellMs))² below the ramp's end, else 1.
double speed_factor(double c, bool duel) {
  const double end = duel ? kDuelSpeedRampEndMs : kSwipeSpeedRampEndMs;
  const double floor = duel ? kDuelSpeedFloor : kSwipeSpeedFloor;
  if (c >= end) return 1;
  return floor + (1 - floor) * std::pow((c - kMinCountedDwellMs) / (end - kMinCountedDwellMs), 2);
}

// An answer right after an absence (within kPostAfkWindowMs) counts kAfkWeight.
double afk_factor(const SignalInput& in, bool away) {
  const double post_afk = in.postAfkMs.value_or(INFINITY);
  return (in.afkCount + (away ? 1 : 0) >= 1 && post_afk < kPostAfkWindowMs) ? kAfkWeight : 1;
}

// Long same-side (or same-slot) runs count less: e^(−rate (run − 3)) from the
// fourth answer on, faster for quick answers. Sliders have no sides.
double run_factor(const SignalInput& in, double c, bool duel) {
  if (in.modality == Modality::SpectrumSlider) return 1;
  const double r = std::max(1.0, in.runLength);
  if (r < kRunPenaltyStart) return 1;
  const double fast_limit = duel ? kDuelFastAnswerMs : kSwipeFastAnswerMs;
  const double rate = c < fast_limit ? kFastRunPenaltyRate : kSlowRunPenaltyRate;
  return std::exp(-rate * (r - (kRunPenaltyStart - 1)));
}

}  // namespace

double explore_signal_weight(const SignalInput& in) {
  if (!is_explore(in.modality)) return 0;
  const bool duel = in.modality == Modality::PairwiseDuel;
  const CountedDwell dwell = counted_dwell(in);
  if (dwell.ms < kMinCountedDwellMs) return 0;
  return modality_base_weight(in.modality) * speed_factor(dwell.ms, duel) * run_factor(in, dwell.ms, duel) *
         afk_factor(in, dwell.away);
}
size_t utf16_length(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

bool duel_flipped(std::string_view actor, std::string_view card_id) {
  std::string text(actor.empty() ? std::string_view("guest") : actor);
  text += "::";
  text += card_id;
  uint32_t hash = 2166136261u;
  auto mix = [&hash](uint32_t unit) {
    hash ^= unit;
    hash *= 16777619u;
  };
  // Decode UTF-8 and hash UTF-16 code units, as the UI's charCodeAt loop does.
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0 && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
      len = 4;
    } else if (c >= 0xE0 && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
      len = 2;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      mix(0xD800 + (cp >> 10));
      mix(0xDC00 + (cp & 0x3FF));
    } else {
      mix(cp);
    }
    i += len;
  }
  return (hash & 1u) != 0;
}

// --- quizzes -----------------------------------------------------------------------

ScoringSpec scoring_spec_from_json(const Json& spec) {
  ScoringSpec out;
  auto numbers = [](const Json& obj) {
    std::vector<std::pair<std::string, double>> v;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      if (it.value().is_number()) {
        double d = it.value().get<double>();
        if (std::isfinite(d)) v.emplace_back(it.key(), d);
      }
    }
    return v;
  };
  const Json& multi = object_or_empty(spec, "multiChoice");
  const Json& single = object_or_empty(spec, "singleChoice");
  if (member(spec, "multiChoice") != nullptr && member(spec, "multiChoice")->is_object()) {
    out.multi = true;
    out.correctWeights = numbers(object_or_empty(multi, "correctWeights"));
    out.distractorPenalties = numbers(object_or_empty(multi, "distractorPenalties"));
    const Json& omissions = object_or_empty(multi, "omissionTags");
    for (auto it = omissions.begin(); it != omissions.end(); ++it) {
      if (it.value().is_string()) out.omissionTags.emplace_back(it.key(), it.value().get<std::string>());
    }
  }
  out.credits = numbers(object_or_empty(single, "credits"));
  const Json& traps = object_or_empty(out.multi ? multi : single, "trapTags");
  for (auto it = traps.begin(); it != traps.end(); ++it) {
    std::optional<std::string> tag;
    if (it.value().is_string()) tag = it.value().get<std::string>();
    out.trapTags.emplace_back(it.key(), tag);
  }
  return out;
}

AnswerScore score_answer(QuestionKind kind, const ScoringSpec& spec,
                         const std::vector<std::string>& selected_raw) {
  std::vector<std::string> selected;
  for (const auto& id : selected_raw) {
    std::string t = trim_text(id);
    if (!t.empty() && std::find(selected.begin(), selected.end(), t) == selected.end()) {
      selected.push_back(std::move(t));
    }
  }
  AnswerScore out;
  if (selected.empty()) return out;
  auto chosen = [&](const std::string& id) {
    return std::find(selected.begin(), selected.end(), id) != selected.end();
  };
  auto trap_of = [&](const std::string& id) -> std::optional<std::string> {
    const auto* tag = lookup(spec.trapTags, id);
    return tag != nullptr ? *tag : std::nullopt;
  };
  if (kind == QuestionKind::MultiChoice && spec.multi) {
    double sum = 0, penalties = 0;
    for (const auto& [id, weight] : spec.correctWeights) {
      if (chosen(id)) {
        out.hitOptionIds.push_back(id);
        sum += weight;
      } else if (const auto* tag = lookup(spec.omissionTags, id)) {
        out.omissionTags.push_back(*tag);
      }
    }
    for (const auto& [id, penalty] : spec.distractorPenalties) {
      if (!chosen(id)) continue;
      penalties += penalty;
      if (auto tag = trap_of(id)) out.trapTags.push_back(*tag);
    }
    // A chosen distractor without a penalty still names its trap.
    for (const auto& [id, tag] : spec.trapTags) {
      if (tag && chosen(id) && !lookup(spec.distractorPenalties, id) && !lookup(spec.correctWeights, id)) {
        out.trapTags.push_back(*tag);
      }
    }
    out.score = std::round(std::clamp(sum - penalties, 0.0, 1.0) * 1e6) / 1e6;
    return out;
  }
  const std::string& first = selected.front();
  const double* credit = lookup(spec.credits, first);
  out.score = clamp01(credit != nullptr ? *credit : 0);
  if (auto tag = trap_of(first)) out.trapTags.push_back(*tag);
  if (out.score >= kHitCredit) out.hitOptionIds.push_back(first);
  return out;
}

// --- the ability estimate ------------------------------------------------------------

double irt_scale() { return 1 / std::sqrt(1 + 3 * kItemSpread * kItemSpread / (kPi * kPi)); }

double judgment_of(double mu) { return 1 / (1 + std::exp(-kJudgmentSlope * mu)); }

namespace {

// The item's discrimination a: missing or zero is kDefaultDiscrimination,
// then clamped to [kMinDiscrimination, kMaxDiscrimination].
double item_discrimination(const AbilityItem& item) {
  double a = item.discriminationIrtA.value_or(0);
  if (a == 0) a = kDefaultDiscrimination;
  return std::clamp(a, kMinDiscrimination, kMaxDiscrimination);
}

// Recent surprises that agree in direction (consistency = |Σ w·δ| / Σ w·|δ|)
// and are large (size = Σ w·|δ| / Σ w) widen the prior spread:
// m' = min(kMaxWidenedSpread, √(m² + 0.7 size²)).
double widened_by_surprises(double m, const std::vector<Surprise>& surprises) {
  if (surprises.size() < kMinSurprisesToWiden) return m;
  double q = 0, l = 0, mm = 0;
  for (const auto& s : surprises) {
    q += s.w;
    l += s.w * s.delta;
    mm += s.w * std::fabs(s.delta);
  }
  const double consistency = mm <= 1e-6 ? 0 : std::fabs(l) / mm;
  const double size = q <= 1e-6 ? 0 : mm / q;
  if (consistency >= kWidenMinConsistency && size >= kWidenMinSize && q >= kWidenMinWeight) {
    return std::min(kMaxWidenedSpread, std::sqrt(m * m + kWidenFactor * size * size));
  }
  return m;
}

// The prior spread m = √(φ² + σ²): at least kRetestMinSpread for a camp
// retest, kRecalibrationMinSpread for a recalibration, else widened by a run
// of surprises.
double prior_spread(const NodeState& node, QuizScene scene) {
  const double m = std::sqrt(node.phi * node.phi + node.sigma * node.sigma);
  if (scene == QuizScene::CampRetest) return std::max(m, kRetestMinSpread);
  if (scene == QuizScene::Recalibration) return std::max(m, kRecalibrationMinSpread);
  return widened_by_surprises(m, node.recentSurprises);
}

// What the answers say about μ: the Fisher information Σ w·k·a²·p(1 − p) and
// the gradient Σ w·k·a·(score − p) of the logistic model
// p = 1 / (1 + e^(−a (μ − b))), with a scaled by irt_scale(), k the question
// kind weight and w the item weight ("weight or 1": missing or zero is 1, a
// negative one 0). Each answer leaves a surprise (score − p).
struct Evidence {
  double information = 0;
  double gradient = 0;
  double score_sum = 0;
  std::vector<Surprise> surprises;
};

Evidence weigh_answers(double mu, const std::vector<AbilityItem>& items) {
  const double h = irt_scale();
  Evidence out;
  for (const auto& item : items) {
    const double score = clamp01(item.score);
    out.score_sum += score;
    const double a = item_discrimination(item) * h;
    const double b = item.difficultyIrtB.value_or(0);
    const double p = 1 / (1 + std::exp(-a * (mu - b)));
    const double given = item.weight && *item.weight != 0 ? *item.weight : 1;
    const double w = std::max(0.0, given);
    out.surprises.push_back({given, score - p, p});
    if (!(w > 0)) continue;
    const double k = quiz_kind_weight(item.questionKind);
    out.information += w * k * a * a * p * (1 - p);
    out.gradient += w * k * a * (score - p);
  }
  return out;
}

// The largest move of μ a single everyday answer may make:
// clamp(kStepScale · m^kStepExponent, kMinStep, kMaxStep).
double step_limit(double m) { return std::clamp(kStepScale * std::pow(m, kStepExponent), kMinStep, kMaxStep); }

// The review grade of a check from its mean score.
Grade review_grade(double mean_score) {
  if (mean_score >= kEasyMeanScore) return Grade::Easy;
  if (mean_score >= kGoodMeanScore) return Grade::Good;
  if (mean_score >= kHardMeanScore) return Grade::Hard;
  return Grade::Again;
}

void keep_recent_surprises(NodeState& node, const std::vector<Surprise>& fresh) {
  for (const auto& s : fresh) node.recentSurprises.push_back(s);
  if (node.recentSurprises.size() > kRecentSurpriseLimit) {
    node.recentSurprises.erase(node.recentSurprises.begin(),
                               node.recentSurprises.end() - static_cast<long>(kRecentSurpriseLimit));
  }
}

}  // namespace

void update_ability(NodeState& node, const std::vector<AbilityItem>& items, QuizScene scene, double now) {
  if (items.empty()) {
    node.judgmentScore = node.quizCount == 0 ? std::nullopt : std::optional<double>(judgment_of(node.mu));
    return;
  }
  const bool retest = scene == QuizScene::CampRetest;
  const bool recalibration = scene == QuizScene::Recalibration;
  // Several answers, a diagnostic, a retest or a recalibration may move μ freely.
  const bool unclamped = items.size() > 1 || scene == QuizScene::Diagnostic || recalibration || retest;

  // One Newton step from the prior: φ' = 1 / √(1/m² + information), μ' = μ + φ'² · gradient.
  const double m = prior_spread(node, scene);
  const Evidence evidence = weigh_answers(node.mu, items);
  const double phi_next = 1 / std::sqrt(1 / (m * m) + std::max(evidence.information, kMinInformation));
  double step = phi_next * phi_next * evidence.gradient;
  if (!unclamped) step = std::clamp(step, -step_limit(m), step_limit(m));

  node.mu += step;
  node.phi = phi_next;
  node.quizCount += static_cast<long long>(items.size());
  node.judgmentScore = node.quizCount > 0 ? std::optional<double>(judgment_of(node.mu)) : std::nullopt;
  if (!node.baselineJudgmentScore && node.quizCount >= kBaselineMinAnswers && phi_next <= kBaselineMaxSpread) {
    node.baselineJudgmentScore = node.judgmentScore;
  }
  keep_recent_surprises(node, evidence.surprises);

  const double mean = evidence.score_sum / static_cast<double>(items.size());
  node.fsrs = schedule_review(node.fsrs, review_grade(mean), ReviewSource::Quiz, now);
  if (retest) {
    node.fsrs.anchorReviewAt = now;
    node.lastInterventionAt = now;
  } else if (!node.lastInterventionAt) {
    node.lastInterventionAt = now;
  }
  if (recalibration) node.lastRecalibratedAt = now;
}

// --- review schedule -------------------------------------------------------------

double retrievability(double t, double s) {
  if (s <= 0) return 0;
  if (t <= 0) return 1;
  return std::pow(1 + kForgettingFactor * t / s, kForgettingDecay);
}

namespace {

// A first review (or one of a state without stability): s = kFirstStabilityDays[g] × weight,
// d = clamp(6 − 0.8 (g − 3), 1, 10).
FsrsState first_review(const FsrsState& state, int g, double weight, double now) {
  FsrsState next = state;
  next.s = kFirstStabilityDays[g - 1] * weight;
  next.d = std::clamp(kInitialDifficulty - kInitialDifficultyPerGrade * (g - 3), kMinDifficulty, kMaxDifficulty);
  next.lastReviewAt = now;
  next.anchorReviewAt = state.anchorReviewAt ? *state.anchorReviewAt : now;
  return next;
}

// Difficulty after a review, reverting toward the mean:
// d' = clamp(0.15 · 5 + 0.85 (d − 0.65 (g − 3)), 1, 10).
double next_difficulty(double d, int g) {
  return std::clamp(
      kMeanReversionWeight * kMeanDifficulty + (1 - kMeanReversionWeight) * (d - kDifficultyPerGrade * (g - 3)),
      kMinDifficulty, kMaxDifficulty);
}

// Stability after a lapse (grade 1):
// s' = max(1.5, 0.45 d^−0.3 ((s + 1)^0.55 − 1) e^(0.8 (1 − r))).
double next_lapse_stability(double d, double s, double r) {
  return std::max(kMinLapseStabilityDays, kLapseScale * std::pow(d, kLapseDifficultyExponent) *
                                              (std::pow(s + 1, kLapseStabilityExponent) - 1) *
                                              std::exp(kLapseRetrievabilityRate * (1 - r)));
}

// Stability after a recall (grades 2–4):
// s' = min(365, s · max(1.05, 1 + 1.35 (11 − d) max(1, s)^−0.22 (e^(0.95 (1 − r)) − 1 + 0.22) · bonus · weight)),
// bonus 0.68 for Hard, 1.28 for Easy, else 1.
double next_recall_stability(double d, double s, double r, int g, double weight) {
  const double bonus = g == 4 ? kEasyRecallBonus : g == 2 ? kHardRecallBonus : 1;
  const double growth = 1 + kRecallScale * (kRecallDifficultyCeiling - d) *
                                std::pow(std::max(1.0, s), kRecallStabilityExponent) *
                                (std::exp(kRecallRetrievabilityRate * (1 - r)) - 1 + kRecallOffset) * bonus *
                                weight;
  return std::min(kMaxStabilityDays, s * std::max(kMinStabilityGrowth, growth));
}

}  // namespace

FsrsState schedule_review(const FsrsState& state, Grade grade, ReviewSource source, double now) {
  const int g = std::clamp(static_cast<int>(grade), 1, 4);
  const double weight = review_source_multiplier(source);
  if (state.s <= 0 || !state.lastReviewAt) return first_review(state, g, weight, now);

  const double anchor = state.anchorReviewAt ? *state.anchorReviewAt : *state.lastReviewAt;
  const double elapsed_days = now > *state.lastReviewAt ? (now - *state.lastReviewAt) / kDayMs : 0;
  const double r = retrievability(elapsed_days, state.s);
  const double d = next_difficulty(state.d, g);
  FsrsState next = state;
  next.s = g == 1 ? next_lapse_stability(d, state.s, r) : next_recall_stability(d, state.s, r, g, weight);
  next.d = d;
  next.lastReviewAt = now;
  next.anchorReviewAt = anchor;
  return next;
}

// --- read helpers ------------------------------------------------------------------

double role_weight(std::string_view scope, const PersonKernel* kernel) {
  if (scope.empty() || scope == "universal" || scope == "workplace") return 1;
  if (kernel == nullptr) return kNoKernelRoleWeight;
  auto has = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), scope) != list.end();
  };
  if (has(kernel->mutedRoles)) return kMutedRoleWeight;
  if (has(kernel->activeRoles)) return kActiveRoleWeight;
  return kernel->rolesConfirmed ? kUnchosenRoleWeightConfirmed : kUnchosenRoleWeight;
}

double feedback_multiplier(const NegativeFeedbackState* nf, double now) {
  if (nf == nullptr || nf->status == "normal" || nf->lastTriggeredAt <= 0) return 1;
  const double d = std::max(0.0, (now - nf->lastTriggeredAt) / kDayMs);
  if (nf->status == "cooldown_soft") return 1 - kCooldownDepth * std::exp(-d / kCooldownDays);
  if (nf->status == "suppressed_hard") {
    if (d < kSuppressedSilentDays) return 0;
    if (d <= kSuppressedRampEndDays) {
      return kSuppressedWeight * (d - kSuppressedSilentDays) / (kSuppressedRampEndDays - kSuppressedSilentDays);
    }
    return kSuppressedWeight;
  }
  return kSuppressedWeight;
}

}  // namespace studio::learner
