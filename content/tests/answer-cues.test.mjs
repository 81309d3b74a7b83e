// A check must not be passable without reading the scenario: how long an option
// is may not tell which one is right. Measured over the built-in questions and
// the daily situations, as the score a reader would get by picking options by
// length alone. (Guessing blindly scores 37.5 % on a single-choice question.)
// Run: node --test content/tests/answer-cues.test.mjs
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const root = new URL('../../', import.meta.url);
const readJson = (path) => JSON.parse(readFileSync(new URL(path, root), 'utf8'));

const bundle = readJson('content/tracks/communication.json');
const situations = Object.values(readJson('content/growth/situations.json')).flat();
const zh = (question) => question.i18n['zh-Hans'];
const length = (text) => [...text].length;
const percent = (share) => `${(100 * share).toFixed(1)} %`;

// Options ordered longest first; equal lengths keep their id order so the
// ranking is stable.
const byLength = (options) => [...options].sort((a, b) => length(b.text) - length(a.text) || a.id.localeCompare(b.id));
const isLongest = (options, id) => {
  const longest = Math.max(...options.map((o) => length(o.text)));
  return length(options.find((o) => o.id === id).text) === longest;
};

const singles = bundle.quizQuestions.filter((q) => q.questionKind === 'single_choice');
const multis = bundle.quizQuestions.filter((q) => q.questionKind === 'multi_choice');

describe('single choice', () => {
  const fullCredit = (q) => Object.entries(q.scoringSpec.singleChoice.credits).find(([, credit]) => credit === 1)[0];

  it('puts the full-credit option among the longest in at most a third of the questions', () => {
    const longest = singles.filter((q) => isLongest(zh(q).options, fullCredit(q)));
    assert.ok(longest.length <= singles.length / 3,
      `full credit is (one of) the longest option in ${longest.length} of ${singles.length}: ${longest.map((q) => q.id).join(', ')}`);
  });

  it('gives no more than half the credit to a reader who picks by length rank', () => {
    for (let rank = 0; rank < 4; rank++) {
      const score = singles.reduce((sum, q) => sum + q.scoringSpec.singleChoice.credits[byLength(zh(q).options)[rank].id], 0)
        / singles.length;
      assert.ok(score <= 0.5, `always picking the option of length rank ${rank + 1} scores ${percent(score)}`);
    }
  });
});

describe('multi choice', () => {
  // The score of one answer, as the learner model computes it.
  const scoreOf = (q, ids) => {
    const { correctWeights, distractorPenalties } = q.scoringSpec.multiChoice;
    const sum = ids.reduce((s, id) => s + (correctWeights[id] ?? 0) - (distractorPenalties[id] ?? 0), 0);
    return Math.min(1, Math.max(0, sum));
  };

  it('gives no fixed choice of length ranks more than 40 % on average', () => {
    for (let mask = 1; mask < 32; mask++) {
      const ranks = [0, 1, 2, 3, 4].filter((r) => mask & (1 << r));
      const score = multis.reduce((sum, q) => {
        const ordered = byLength(zh(q).options);
        return sum + scoreOf(q, ranks.map((r) => ordered[r].id));
      }, 0) / multis.length;
      assert.ok(score <= 0.4, `ticking the options of length ranks ${ranks.map((r) => r + 1).join('+')} scores ${percent(score)}`);
    }
  });
});

describe('daily situations', () => {
  it('make the recommended response the longest option in at most a third of them', () => {
    const longest = situations.filter((s) => {
      const options = s.options.map((text, i) => ({ id: String(i), text }));
      return isLongest(options, String(s.reference));
    });
    assert.ok(longest.length <= situations.length / 3,
      `the reference is the longest option in ${longest.length} of ${situations.length}: ${longest.map((s) => s.subtitle).join(', ')}`);
  });
});
