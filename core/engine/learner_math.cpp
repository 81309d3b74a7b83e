#include "engine/learner_math.h"

#include "api/clamp_and_trim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace studio::learner {
namespace {

constexpr double kPi = 3.14159265358979323846;

double decay_factor(double from, double to, double half_life) {
  if (from <= 0 || to <= from) return 1;
  const double days = (to - from) / kDayMs;
  return std::pow(2.0, -days / std::max(1.0, half_life));
}

template <class V>
const V* lookup(const std::vector<std::pair<std::string, V>>& table, std::string_view key) {
  for (const auto& [k, v] : table) {
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace

double half_life_days(std::string_view kind) {
  if (kind == "exposure") return 180;
  if (kind == "desire") return 60;
  if (kind == "belief") return 120;
  if (kind == "style") return 270;
  return 90;  // confidence and any unknown kind
}

double modality_base_weight(std::string_view m) {
  if (m == "pairwise_duel") return 1.05;
  if (m == "spectrum_slider") return 1.15;
  return 0.85;
}

bool is_explore_modality(std::string_view m) {
  return m == "binary_swipe" || m == "pairwise_duel" || m == "spectrum_slider";
}

double quiz_kind_weight(std::string_view k) {
  if (k == "multi_choice") return 1.25;
  if (k == "fill_in_blank") return 1.3;
  return 1;
}

double review_source_multiplier(std::string_view s) {
  if (s == "micro_task") return 1.2;
  if (s == "open_expression") return 1.3;
  if (s == "camp_artifact") return 1.45;
  return 1;
}

// --- slots -------------------------------------------------------------------

std::optional<double> slot_mean(const SignalSlot* slot) {
  if (slot == nullptr || !(slot->w > 0)) return std::nullopt;
  return clamp01(slot->s / slot->w);
}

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
  if (w >= 2.2) {
    const double t = s / w;
    const double d = std::fabs(m - t);
    // One observation may move an established mean by at most 0.14.
    if (d > 0.14 && g * d / (w + g) > 0.14) g = 0.14 * w / (d - 0.14);
  }
  return {{s + g * m, w + g, std::max(slot.updatedAt, now)}, g};
}

SignalSlot remove_from_slot(const SignalSlot* slot, double value, double weight, double applied_at,
                            double half_life, double now) {
  if (slot == nullptr) return {};
  if (slot->w <= 0 || !(weight > 0)) return *slot;
  const double m = clamp01(value);
  const double p = std::max({slot->updatedAt, applied_at, now});
  const double f_slot = decay_factor(slot->updatedAt, p, half_life);
  const double f_obs = decay_factor(applied_at, p, half_life);
  const double v = slot->w * f_slot - weight * f_obs;
  if (v <= 1e-6) return {};
  return {std::clamp(slot->s * f_slot - weight * m * f_obs, 0.0, v), v, p};
}

SignalSlot override_slot(const SignalSlot& slot, double value, double now) {
  const double v = clamp01(value);
  return {0.15 * slot.s + 3 * v, 0.15 * slot.w + 3, std::max(slot.updatedAt, now)};
}

double canonical_value(double u, double polarity) {
  return clamp01((1 - polarity) / 2 + polarity * clamp01(u));
}

// --- explore-card signal weight ------------------------------------------------

double explore_signal_weight(const SignalInput& in) {
  if (!is_explore_modality(in.modality)) return 0;
  const bool duel = in.modality == "pairwise_duel";
  double active = std::max(0.0, std::isfinite(in.activeDwellMs) ? in.activeDwellMs : 0);
  const double wall = in.wallDwellMs ? std::max(active, *in.wallDwellMs) : active;
  int derived_afk = 0;
  if (in.idleTailExceeded15s) {
    active = std::max(0.0, active - 15000);
    derived_afk = 1;
  } else if (wall - active >= 15000) {
    derived_afk = 1;
  }
  const double chars = std::max(8.0, in.textChars.value_or(28));
  const double cap = std::clamp(3.5 * (350 + 45 * chars), 4000.0, 25000.0);
  const double c = std::max(0.0, std::min({active, wall, cap, 25000.0}));
  if (c < 450) return 0;

  double speed = 1;
  if (duel && c < 1450) {
    speed = 0.12 + 0.88 * std::pow((c - 450) / 1000, 2);
  } else if (!duel && c < 1100) {
    speed = 0.15 + 0.85 * std::pow((c - 450) / 650, 2);
  }
  const double post_afk = in.postAfkMs.value_or(INFINITY);
  const double afk = (in.afkCount + derived_afk >= 1 && post_afk < 800) ? 0.1 : 1;
  double run = 1;
  if (in.modality != "spectrum_slider") {
    const double r = std::max(1.0, in.runLength);
    if (r >= 4) {
      const double x = c < (duel ? 1200 : 1100) ? 0.55 : 0.2;
      run = std::exp(-x * (r - 3));
    }
  }
  return modality_base_weight(in.modality) * speed * run * afk;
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

AnswerScore score_answer(std::string_view kind, const ScoringSpec& spec,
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
  if (kind == "multi_choice" && spec.multi) {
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
  if (out.score >= 0.99) out.hitOptionIds.push_back(first);
  return out;
}

double irt_scale() { return 1 / std::sqrt(1 + 3 * 0.2 * 0.2 / (kPi * kPi)); }

double judgment_of(double mu) { return 1 / (1 + std::exp(-0.85 * mu)); }

namespace {

double item_discrimination(const AbilityItem& item) {
  double a = item.discriminationIrtA.value_or(0);
  if (a == 0) a = 1.25;
  return std::clamp(a, 0.8, 1.8);
}

}  // namespace

void update_ability(NodeState& node, const std::vector<AbilityItem>& items, std::string_view scene,
                    double now) {
  if (items.empty()) {
    node.judgmentScore = node.quizCount == 0 ? std::nullopt : std::optional<double>(judgment_of(node.mu));
    return;
  }
  const bool retest = scene == "camp_retest";
  const bool recalibration = scene == "recalibration";
  const bool unclamped = items.size() > 1 || scene == "diagnostic" || recalibration || retest;

  double m = std::sqrt(node.phi * node.phi + node.sigma * node.sigma);
  if (retest) {
    m = std::max(m, 1.25);
  } else if (recalibration) {
    m = std::max(m, 0.85);
  } else if (node.recentSurprises.size() >= 2) {
    double q = 0, l = 0, mm = 0;
    for (const auto& s : node.recentSurprises) {
      q += s.w;
      l += s.w * s.delta;
      mm += s.w * std::fabs(s.delta);
    }
    const double consistency = mm <= 1e-6 ? 0 : std::fabs(l) / mm;
    const double size = q <= 1e-6 ? 0 : mm / q;
    // A run of same-direction surprises widens the prior so the estimate can catch up.
    if (consistency >= 0.85 && size >= 0.55 && q >= 1.8) m = std::min(1.35, std::sqrt(m * m + 0.7 * size * size));
  }

  const double h = irt_scale();
  double information = 0, gradient = 0, score_sum = 0;
  std::vector<Surprise> surprises;
  for (const auto& item : items) {
    const double score = clamp01(item.score);
    score_sum += score;
    const double a = item_discrimination(item) * h;
    const double b = item.difficultyIrtB.value_or(0);
    const double p = 1 / (1 + std::exp(-a * (node.mu - b)));
    // "weight or 1": a missing or zero weight counts as 1, a negative one as 0.
    const double given = item.weight && *item.weight != 0 ? *item.weight : 1;
    const double w = std::max(0.0, given);
    surprises.push_back({given, score - p, p});
    if (!(w > 0)) continue;
    const double k = quiz_kind_weight(item.questionKind);
    information += w * k * a * a * p * (1 - p);
    gradient += w * k * a * (score - p);
  }
  const double phi_next = 1 / std::sqrt(1 / (m * m) + std::max(information, 1e-9));
  double step = phi_next * phi_next * gradient;
  if (!unclamped) {
    const double limit = std::clamp(0.45 * std::pow(m, 1.5), 0.14, 0.55);
    step = std::clamp(step, -limit, limit);
  }
  node.mu += step;
  node.phi = phi_next;
  node.quizCount += static_cast<long long>(items.size());
  node.judgmentScore = node.quizCount > 0 ? std::optional<double>(judgment_of(node.mu)) : std::nullopt;
  if (!node.baselineJudgmentScore && node.quizCount >= 3 && phi_next <= 0.85) {
    node.baselineJudgmentScore = node.judgmentScore;
  }
  for (auto& s : surprises) node.recentSurprises.push_back(s);
  if (node.recentSurprises.size() > 3) {
    node.recentSurprises.erase(node.recentSurprises.begin(), node.recentSurprises.end() - 3);
  }
  const double mean = score_sum / static_cast<double>(items.size());
  const int grade = mean >= 0.9 ? 4 : mean >= 0.7 ? 3 : mean >= 0.45 ? 2 : 1;
  node.fsrs = schedule_review(node.fsrs, grade, "quiz", now);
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
  return std::pow(1 + (19.0 / 81.0) * t / s, -0.5);
}

FsrsState schedule_review(const FsrsState& state, int grade, std::string_view source, double now) {
  const int g = std::clamp(grade, 1, 4);
  const double mult = review_source_multiplier(source);
  const double anchor = state.anchorReviewAt ? *state.anchorReviewAt
                        : state.lastReviewAt ? *state.lastReviewAt
                                             : now;
  FsrsState next = state;
  if (state.s <= 0 || !state.lastReviewAt) {
    static constexpr double kFirst[] = {1.5, 2.5, 5, 8.5};
    next.s = kFirst[g - 1] * mult;
    next.d = std::clamp(6 - 0.8 * (g - 3), 1.0, 10.0);
    next.lastReviewAt = now;
    next.anchorReviewAt = state.anchorReviewAt ? *state.anchorReviewAt : now;
    return next;
  }
  const double t = now > *state.lastReviewAt ? (now - *state.lastReviewAt) / kDayMs : 0;
  const double r = retrievability(t, state.s);
  const double d = std::clamp(0.15 * 5 + 0.85 * (state.d - 0.65 * (g - 3)), 1.0, 10.0);
  if (g == 1) {
    next.s = std::max(1.5, 0.45 * std::pow(d, -0.3) * (std::pow(state.s + 1, 0.55) - 1) *
                               std::exp(0.8 * (1 - r)));
  } else {
    const double bonus = g == 4 ? 1.28 : g == 2 ? 0.68 : 1;
    const double v = 1 + 1.35 * (11 - d) * std::pow(std::max(1.0, state.s), -0.22) *
                             (std::exp(0.95 * (1 - r)) - 1 + 0.22) * bonus * mult;
    next.s = std::min(365.0, state.s * std::max(1.05, v));
  }
  next.d = d;
  next.lastReviewAt = now;
  next.anchorReviewAt = anchor;
  return next;
}

// --- read helpers ------------------------------------------------------------------

double role_weight(std::string_view scope, const PersonKernel* kernel) {
  if (scope.empty() || scope == "universal" || scope == "workplace") return 1;
  if (kernel == nullptr) return 0.85;
  auto has = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), scope) != list.end();
  };
  if (has(kernel->mutedRoles)) return 0;
  if (has(kernel->activeRoles)) return 1.18;
  return kernel->rolesConfirmed ? 0.15 : 0.65;
}

double feedback_multiplier(const NegativeFeedbackState* nf, double now) {
  if (nf == nullptr || nf->status == "normal" || nf->lastTriggeredAt <= 0) return 1;
  const double d = std::max(0.0, (now - nf->lastTriggeredAt) / kDayMs);
  if (nf->status == "cooldown_soft") return 1 - 0.88 * std::exp(-d / 30.3);
  if (nf->status == "suppressed_hard") {
    if (d < 90) return 0;
    if (d <= 140) return 0.25 * (d - 90) / 50;
    return 0.25;
  }
  return 0.25;
}

}  // namespace studio::learner
