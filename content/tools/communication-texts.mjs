// Authored zh-Hans texts of the communication cards and questions.
//
// One file per pillar, keyed by card or question id, holding only the zh-Hans
// record of each entry plus a "_hint" line that describes the entry's structure
// (regenerated on every run, never read by the assembler).
//
//   node content/tools/communication-texts.mjs             refresh every skeleton
//   node content/tools/communication-texts.mjs --check     only list missing texts
//
// Refreshing keeps every authored text, adds entries for new ids, rewrites the
// hints and keeps entries whose id no longer exists at the end (the bundle test
// reports them) so no authored text is ever dropped.

import { pathToFileURL } from 'node:url';
import {
  LOCALE, cardTextsPath, questionTextsPath, loadSources, pillarCodes, readJson, writeJson,
} from './communication-sources.mjs';
import { buildStructure } from './communication-structure.mjs';

export const PLACEHOLDER = '【待撰写】';
export const SLIDER_STOPS = 5;
export const OPTION_IDS = { single_choice: ['a', 'b', 'c', 'd'], multi_choice: ['a', 'b', 'c', 'd', 'e'] };

// Pillar whose text files hold an entry: the pillar named in a pillar card or
// pillar question id, else the pillar of the entry's node.
export function textPillar(entry, nodesById) {
  const m = /^comm\.(?:card|quiz)\.([a-z]+)-(?:\d+|q\d\d)$/.exec(entry.id);
  return m ? m[1] : nodesById.get(entry.nodeId).pillarId.split(':')[1];
}

const filled = (v) => typeof v === 'string' && v.trim() !== '' && !v.startsWith(PLACEHOLDER);

// Text fields of a card record that are still missing, as dotted paths.
export function missingCardFields(card, rec = {}) {
  const missing = [];
  for (const key of ['scenarioLine', 'promptLine']) if (!filled(rec[key])) missing.push(key);
  if (card.modality === 'pairwise_duel') {
    for (const side of ['optionA', 'optionB']) {
      for (const key of ['cue', 'line']) if (!filled(rec.duelOptions?.[side]?.[key])) missing.push(`duelOptions.${side}.${key}`);
    }
  } else {
    for (const key of ['leftLabel', 'rightLabel']) if (!filled(rec[key])) missing.push(key);
  }
  if (card.modality === 'spectrum_slider') {
    const stops = Array.isArray(rec.sliderStops) ? rec.sliderStops : [];
    for (let i = 0; i < SLIDER_STOPS; i++) if (!filled(stops[i])) missing.push(`sliderStops[${i}]`);
  }
  return missing;
}

export function missingQuestionFields(question, rec = {}) {
  const missing = [];
  if (!filled(rec.stem)) missing.push('stem');
  const options = Array.isArray(rec.options) ? rec.options : [];
  OPTION_IDS[question.questionKind].forEach((id, i) => {
    const option = options[i];
    if (option?.id !== id) missing.push(`options[${i}].id`);
    for (const key of ['text', 'taskFeedback']) if (!filled(option?.[key])) missing.push(`options[${i}].${key}`);
  });
  return missing;
}

function text(map) {
  return map?.[LOCALE] ?? {};
}

function describeBelief(node, tag) {
  const belief = node.beliefCatalog.find((b) => b.tag === tag);
  return `${tag} “${text(belief?.i18n).promptHint ?? '?'}”`;
}

function describeCard(card, ctx) {
  const node = ctx.nodesById.get(card.nodeId);
  const parts = [`node ${text(node.i18n).title ?? node.code} (${node.id}, ${node.roleScope})`];
  const dim = card.styleDimensionId ? ctx.dimsById.get(card.styleDimensionId) : null;
  const dimText = dim ? text(dim.i18n) : null;
  const scale = (left, right) => (card.modality === 'spectrum_slider'
    ? `5 sliderStops from ${left} (left) to ${right} (right); leftLabel/rightLabel = short captions of the two ends`
    : `leftLabel = ${left}, rightLabel = ${right}`);
  let meaning;
  if (card.modality === 'pairwise_duel') {
    if (dim) {
      meaning = `style duel on ${dimText.title}: option A = ${dimText.leftPole}, option B = ${dimText.rightPole}; both are fair habits`;
    } else {
      const agreeing = card.optionABeliefTag ? 'A' : 'B';
      const other = agreeing === 'A' ? 'B' : 'A';
      meaning = `belief duel: option ${agreeing} acts on belief ${describeBelief(node, card.beliefTag)}; option ${other} is the healthier move`;
    }
    meaning += '; each option = short cue (becomes left/rightLabel) + one-sentence line';
  } else if (card.signalType === 'style') {
    meaning = `style on ${dimText.title}: ${scale(dimText.leftPole, dimText.rightPole)}`;
  } else if (card.signalType === 'confidence') {
    meaning = card.polarity === -1
      ? `polarity -1: ${scale('easy / high confidence', 'hard')}`
      : `polarity +1: ${scale('hard', 'easy / high confidence')}`;
  } else if (card.signalType === 'belief') {
    meaning = `${scale('disagree', 'agree')} with belief ${describeBelief(node, card.beliefTag)}`;
  } else if (card.signalType === 'desire') {
    meaning = scale('fine as it is', 'want to get better at it');
  } else {
    meaning = scale('rarely happens to me', 'happens often');
  }
  parts.push(`${card.signalType} · ${card.modality} · polarity ${card.polarity > 0 ? '+1' : '-1'}`, meaning);
  if (card.isFirstActEligible) parts.push('may open the very first act: relatable to anyone, quick to answer');
  return parts.join(' | ');
}

function describeQuestion(question, ctx) {
  const node = ctx.nodesById.get(question.nodeId);
  const tag = (slot) => ctx.resolveSlot(node, slot);
  const label = (slot) => {
    const entry = node.trapCatalog.find((t) => t.tag === tag(slot));
    return `${tag(slot)} “${text(entry?.i18n).label ?? '?'}”`;
  };
  const s = question.scoring;
  const roles = OPTION_IDS[question.questionKind].map((id) => {
    if (s.kind === 'single') {
      const credit = s.credits[id];
      return credit === 1 ? `${id} = correct (1)` : `${id} = ${credit} credit, commits trap ${label(s.trapSlots[id])}`;
    }
    if (id in s.correctWeights) return `${id} = correct ${s.correctWeights[id]}, skipping it = omission ${label(s.omissionSlots[id])}`;
    return `${id} = distractor -${s.distractorPenalties[id]}, trap ${label(s.trapSlots[id])}`;
  });
  const kind = question.questionKind === 'multi_choice' ? 'multi_choice (pick all that apply), 5 options' : 'single_choice, 4 options';
  const flags = [`b ${question.difficultyIrtB}`, question.isRetestReserved ? 'graduation retest' : null].filter(Boolean);
  return [`node ${text(node.i18n).title ?? node.code} (${node.id})`, `${kind}, ${flags.join(', ')}`, roles.join('; ')].join(' | ');
}

function cardSkeleton(card, rec, hint) {
  const out = { _hint: hint, scenarioLine: rec.scenarioLine ?? '', promptLine: rec.promptLine ?? '' };
  if (card.modality === 'pairwise_duel') {
    const side = (key) => ({ cue: rec.duelOptions?.[key]?.cue ?? '', line: rec.duelOptions?.[key]?.line ?? '' });
    out.duelOptions = { optionA: side('optionA'), optionB: side('optionB') };
  } else {
    out.leftLabel = rec.leftLabel ?? '';
    out.rightLabel = rec.rightLabel ?? '';
  }
  if (card.modality === 'spectrum_slider') {
    const stops = Array.isArray(rec.sliderStops) ? rec.sliderStops : [];
    out.sliderStops = Array.from({ length: SLIDER_STOPS }, (_, i) => stops[i] ?? '');
  }
  return out;
}

function questionSkeleton(question, rec, hint) {
  const options = Array.isArray(rec.options) ? rec.options : [];
  return {
    _hint: hint,
    stem: rec.stem ?? '',
    options: OPTION_IDS[question.questionKind].map((id, i) => {
      const old = options.find((o) => o?.id === id) ?? options[i] ?? {};
      return { id, text: old.text ?? '', taskFeedback: old.taskFeedback ?? '' };
    }),
  };
}

export function resolveSlot(node, slot) {
  const kind = slot.startsWith('trap') ? 'trap' : 'omission';
  const index = Number(slot.slice(kind.length)) - 1;
  const entry = node.trapCatalog.filter((t) => t.kind === kind)[index];
  if (!entry) throw new Error(`${node.id}: trapCatalog has no ${slot}`);
  return entry.tag;
}

export function textContext(sources) {
  const { trackSource, nodes } = sources;
  return {
    nodesById: new Map(nodes.map((n) => [n.id, n])),
    dimsById: new Map(trackSource.styleDimensions.map((d) => [d.id, d])),
    resolveSlot,
  };
}

// Refreshed skeleton documents per pillar: { pillar: { cards, questions } }.
export function buildSkeletons(sources, structure) {
  const ctx = textContext(sources);
  const out = Object.fromEntries(pillarCodes(sources.trackSource).map((p) => [p, { cards: {}, questions: {} }]));
  for (const card of structure.cards) {
    const pillar = textPillar(card, ctx.nodesById);
    const rec = sources.texts[pillar].cards[card.id] ?? {};
    out[pillar].cards[card.id] = cardSkeleton(card, rec, describeCard(card, ctx));
  }
  for (const question of structure.questions) {
    const pillar = textPillar(question, ctx.nodesById);
    const rec = sources.texts[pillar].questions[question.id] ?? {};
    out[pillar].questions[question.id] = questionSkeleton(question, rec, describeQuestion(question, ctx));
  }
  // Keep orphaned entries so their text can be moved by hand.
  for (const [pillar, docs] of Object.entries(out)) {
    for (const kind of ['cards', 'questions']) {
      for (const [id, rec] of Object.entries(sources.texts[pillar][kind])) {
        if (!(id in docs[kind])) docs[kind][id] = rec;
      }
    }
  }
  return out;
}

// Ids whose text is incomplete, per pillar: { pillar: [{ id, missing }] }.
export function missingTexts(sources, structure) {
  const ctx = textContext(sources);
  const out = Object.fromEntries(pillarCodes(sources.trackSource).map((p) => [p, []]));
  for (const card of structure.cards) {
    const pillar = textPillar(card, ctx.nodesById);
    const missing = missingCardFields(card, sources.texts[pillar].cards[card.id]);
    if (missing.length) out[pillar].push({ id: card.id, missing });
  }
  for (const question of structure.questions) {
    const pillar = textPillar(question, ctx.nodesById);
    const missing = missingQuestionFields(question, sources.texts[pillar].questions[question.id]);
    if (missing.length) out[pillar].push({ id: question.id, missing });
  }
  return out;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const sources = loadSources();
  const structure = buildStructure(pillarCodes(sources.trackSource), sources.nodes);
  if (!process.argv.includes('--check')) {
    for (const [pillar, docs] of Object.entries(buildSkeletons(sources, structure))) {
      writeJson(cardTextsPath(pillar), docs.cards);
      writeJson(questionTextsPath(pillar), docs.questions);
    }
    // Re-read so the report reflects what was written.
    for (const pillar of Object.keys(sources.texts)) {
      sources.texts[pillar] = { cards: readJson(cardTextsPath(pillar)), questions: readJson(questionTextsPath(pillar)) };
    }
  }
  for (const [pillar, list] of Object.entries(missingTexts(sources, structure))) {
    console.log(`${pillar}: ${list.length ? `${list.length} entries missing text` : 'complete'}`);
    if (process.argv.includes('--verbose')) for (const { id } of list) console.log(`  ${id}`);
  }
}
