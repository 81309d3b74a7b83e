// Every constant of the learner model in one table, each with what it does.
// Change a value here only; the fixtures in testdata/learner_cases.json pin
// the behaviour that follows from them.
#pragma once

#include <cstddef>

namespace studio::learner::params {

inline constexpr double kDayMs = 86400000.0;

// --- signal slots --------------------------------------------------------------

// Half-lives in days: how fast the evidence in each slot fades.
inline constexpr double kExposureHalfLifeDays = 180;
inline constexpr double kConfidenceHalfLifeDays = 90;  // also any unknown slot kind
inline constexpr double kDesireHalfLifeDays = 60;
inline constexpr double kBeliefHalfLifeDays = 120;
inline constexpr double kStyleHalfLifeDays = 270;
// Shorter half-lives are raised to this (days), so a slot never fades at once.
inline constexpr double kMinHalfLifeDays = 1;

// The slot cap: once a slot holds this much weight, one observation may move
// its mean by at most kMaxMeanShift.
inline constexpr double kEstablishedSlotWeight = 2.2;
inline constexpr double kMaxMeanShift = 0.14;

// A slot whose weight falls to this is empty (removals leave rounding dust).
inline constexpr double kEmptySlotWeight = 1e-6;

// A learner's own override keeps this share of the slot and adds the stated
// value with kOverrideWeight.
inline constexpr double kOverrideKeptShare = 0.15;
inline constexpr double kOverrideWeight = 3;
// Setting exposure to at most kMuteExposure mutes the node; at least
// kUnmuteExposure marks it unmuted by hand.
inline constexpr double kMuteExposure = 0.1;
inline constexpr double kUnmuteExposure = 0.25;

// --- explore-card signal weight ----------------------------------------------------

// Modality weights: how much one answer of each kind says.
inline constexpr double kBinarySwipeWeight = 0.85;  // also any other explore modality
inline constexpr double kPairwiseDuelWeight = 1.05;
inline constexpr double kSpectrumSliderWeight = 1.15;

// Dwell limits. Below kMinCountedDwellMs an answer carries nothing; the dwell
// counted is capped by the card's reading time (kDwellCapPerCard, from its
// character count) within [kMinDwellCapMs, kMaxDwellCapMs].
inline constexpr double kMinCountedDwellMs = 450;
inline constexpr double kMinDwellCapMs = 4000;
inline constexpr double kMaxDwellCapMs = 25000;
inline constexpr double kDwellCapFactor = 3.5;        // cap = 3.5 × reading time
inline constexpr double kReadingBaseMs = 350;         // reading time = 350 ms
inline constexpr double kReadingMsPerChar = 45;       //   + 45 ms per character
inline constexpr double kMinCardChars = 8;            // shorter texts count as 8
inline constexpr double kDefaultCardChars = 28;       // a card without text

// Quick answers count less: the weight ramps quadratically from the floor at
// kMinCountedDwellMs to 1 at the ramp's end.
inline constexpr double kDuelSpeedRampEndMs = 1450;
inline constexpr double kDuelSpeedFloor = 0.12;
inline constexpr double kSwipeSpeedRampEndMs = 1100;  // swipes and sliders
inline constexpr double kSwipeSpeedFloor = 0.15;

// Away from the keyboard: an idle tail this long is cut from the active dwell
// and counts as one absence; an answer within kPostAfkWindowMs of returning
// counts kAfkWeight.
inline constexpr double kIdleTailMs = 15000;
inline constexpr double kPostAfkWindowMs = 800;
inline constexpr double kAfkWeight = 0.1;

// Runs of answers on the same side (swipes) or slot (duels) count less from
// the kRunPenaltyStart-th on: exp(−rate × (run − kRunPenaltyStart + 1)), with
// the fast rate when the answer was quicker than the fast limit.
inline constexpr double kRunPenaltyStart = 4;
inline constexpr double kFastRunPenaltyRate = 0.55;
inline constexpr double kSlowRunPenaltyRate = 0.2;
inline constexpr double kDuelFastAnswerMs = 1200;   // also: a duel run only grows below it
inline constexpr double kSwipeFastAnswerMs = 1100;  // also: the fast same-side run

// The dwell of an event that does not report one.
inline constexpr double kDefaultDuelDwellMs = 1500;
inline constexpr double kDefaultSwipeDwellMs = 1200;

// --- quizzes and the ability estimate --------------------------------------------

// Question kind weights in the ability update.
inline constexpr double kSingleChoiceWeight = 1;
inline constexpr double kMultiChoiceWeight = 1.25;
inline constexpr double kFillInBlankWeight = 1.3;

// A single-choice answer with at least this credit is a hit.
inline constexpr double kHitCredit = 0.99;

// Item discrimination: missing or zero reads as the default; the value is
// clamped to the bounds.
inline constexpr double kDefaultDiscrimination = 1.25;
inline constexpr double kMinDiscrimination = 0.8;
inline constexpr double kMaxDiscrimination = 1.8;

// The logistic item curve is scaled by 1/√(1 + 3σ²/π²) for this item spread σ.
inline constexpr double kItemSpread = 0.2;
// The judgment score is the logistic of this slope times μ.
inline constexpr double kJudgmentSlope = 0.85;

// Ability-update bounds. The prior spread m = √(φ² + σ²) is at least these
// for retests and recalibrations; a single item outside them moves μ by at
// most clamp(0.45 m^1.5, kMinStep, kMaxStep).
inline constexpr double kRetestMinSpread = 1.25;
inline constexpr double kRecalibrationMinSpread = 0.85;
inline constexpr double kStepScale = 0.45;
inline constexpr double kStepExponent = 1.5;
inline constexpr double kMinStep = 0.14;
inline constexpr double kMaxStep = 0.55;
// Floor of the information, so that φ stays finite without answers that inform.
inline constexpr double kMinInformation = 1e-9;

// A run of same-direction surprises widens the prior (√(m² + 0.7 size²), at
// most kMaxWidenedSpread) so the estimate can catch up.
inline constexpr size_t kRecentSurpriseLimit = 3;
inline constexpr size_t kMinSurprisesToWiden = 2;
inline constexpr double kWidenMinConsistency = 0.85;
inline constexpr double kWidenMinSize = 0.55;
inline constexpr double kWidenMinWeight = 1.8;
inline constexpr double kWidenFactor = 0.7;
inline constexpr double kMaxWidenedSpread = 1.35;

// The first judgment becomes the baseline once this many answers leave φ at
// most kBaselineMaxSpread.
inline constexpr long long kBaselineMinAnswers = 3;
inline constexpr double kBaselineMaxSpread = 0.85;

// The review grade of a check from its mean score: at least 0.9 Easy,
// 0.7 Good, 0.45 Hard, else Again.
inline constexpr double kEasyMeanScore = 0.9;
inline constexpr double kGoodMeanScore = 0.7;
inline constexpr double kHardMeanScore = 0.45;

// --- the review schedule -----------------------------------------------------------

// Review weights: how much more a review from each source strengthens memory.
inline constexpr double kQuizReviewWeight = 1;  // also any unknown source
inline constexpr double kMicroTaskReviewWeight = 1.2;
inline constexpr double kOpenExpressionReviewWeight = 1.3;
inline constexpr double kCampArtifactReviewWeight = 1.45;

// First review: stability in days by grade (Again, Hard, Good, Easy) and
// difficulty 6 − 0.8 (grade − 3).
inline constexpr double kFirstStabilityDays[] = {1.5, 2.5, 5, 8.5};
inline constexpr double kInitialDifficulty = 6;
inline constexpr double kInitialDifficultyPerGrade = 0.8;

// Difficulty lies in [1, 10]; each review moves it by 0.65 per grade step and
// reverts 15 % of the way to the mean difficulty 5.
inline constexpr double kMinDifficulty = 1;
inline constexpr double kMaxDifficulty = 10;
inline constexpr double kDifficultyPerGrade = 0.65;
inline constexpr double kMeanReversionWeight = 0.15;
inline constexpr double kMeanDifficulty = 5;

// Retrievability (1 + factor · t / s)^decay after t days at stability s.
inline constexpr double kForgettingFactor = 19.0 / 81.0;
inline constexpr double kForgettingDecay = -0.5;

// Stability after a lapse: 0.45 d^−0.3 ((s + 1)^0.55 − 1) e^(0.8 (1 − r)),
// at least kMinLapseStabilityDays.
inline constexpr double kLapseScale = 0.45;
inline constexpr double kLapseDifficultyExponent = -0.3;
inline constexpr double kLapseStabilityExponent = 0.55;
inline constexpr double kLapseRetrievabilityRate = 0.8;
inline constexpr double kMinLapseStabilityDays = 1.5;

// Stability after a recall: s × max(kMinStabilityGrowth, 1 + 1.35 (11 − d)
// s^−0.22 (e^(0.95 (1 − r)) − 1 + 0.22) · bonus · weight), at most
// kMaxStabilityDays; Hard and Easy take their bonus.
inline constexpr double kRecallScale = 1.35;
inline constexpr double kRecallDifficultyCeiling = 11;
inline constexpr double kRecallStabilityExponent = -0.22;
inline constexpr double kRecallRetrievabilityRate = 0.95;
inline constexpr double kRecallOffset = 0.22;
inline constexpr double kHardRecallBonus = 0.68;
inline constexpr double kEasyRecallBonus = 1.28;
inline constexpr double kMinStabilityGrowth = 1.05;
inline constexpr double kMaxStabilityDays = 365;

// --- undo and negative feedback ----------------------------------------------------

// An explore answer can be taken back for this long; the stack keeps the
// latest kUndoStackLimit answers.
inline constexpr double kUndoWindowMs = 300000;
inline constexpr size_t kUndoStackLimit = 20;

// A disliked programme stays hidden this many days; a second "show less" of a
// topic within kShowLessRepeatDays (or any second one) suppresses it hard.
inline constexpr double kDislikeHiddenDays = 30;
inline constexpr double kShowLessRepeatDays = 30;

// Feed multipliers after negative feedback: a soft cooldown recovers as
// 1 − 0.88 e^(−days / 30.3); a hard suppression shows nothing for 90 days,
// then ramps to kSuppressedWeight by day 140.
inline constexpr double kCooldownDepth = 0.88;
inline constexpr double kCooldownDays = 30.3;
inline constexpr double kSuppressedSilentDays = 90;
inline constexpr double kSuppressedRampEndDays = 140;
inline constexpr double kSuppressedWeight = 0.25;  // also any unknown status

// --- roles ---------------------------------------------------------------------------

// Feed weights of a node's role scope for the person kernel: universal and
// workplace scopes always count 1.
inline constexpr double kNoKernelRoleWeight = 0.85;
inline constexpr double kMutedRoleWeight = 0;
inline constexpr double kActiveRoleWeight = 1.18;
inline constexpr double kUnchosenRoleWeightConfirmed = 0.15;
inline constexpr double kUnchosenRoleWeight = 0.65;

}  // namespace studio::learner::params
