// Assembles content/tracks/communication.json from the sources in
// content/src/communication/ and the structure generator.
//
//   node content/tools/build-communication.mjs
//
// Entries whose text is still missing get a "【待撰写】…" placeholder so the
// bundle always builds; the bundle test fails on every placeholder.

import { pathToFileURL } from 'node:url';
import { BUNDLE_PATH, LOCALE, loadSources, pillarCodes, toJsonText, writeJson } from './communication-sources.mjs';
import { buildStructure } from './communication-structure.mjs';
import {
  OPTION_IDS, PLACEHOLDER, SLIDER_STOPS, missingTexts, resolveSlot, textPillar,
} from './communication-texts.mjs';

const pick = (obj, keys) => Object.fromEntries(keys.filter((k) => obj[k] !== undefined).map((k) => [k, obj[k]]));

const TRACK_KEYS = ['id', 'slug', 'brandScope', 'sourceScope', 'metaDomain', 'defaultLocale', 'supportedLocales',
  'catalogVersion', 'featureFlags', 'i18n'];
const NODE_KEYS = ['id', 'pillarId', 'code', 'sortOrder', 'roleScope', 'stakesLevel', 'sovereigntyTier', 'paradigmTtlDays',
  'difficultyBand', 'prerequisiteNodeIds', 'metaSkillTag', 'sourceChapterId', 'i18n', 'beliefCatalog', 'trapCatalog'];
const CARD_KEYS = ['id', 'nodeId', 'signalType', 'modality', 'polarity', 'difficultyTier', 'isFirstActEligible',
  'styleDimensionId', 'beliefTag', 'optionABeliefTag', 'optionBBeliefTag', 'origin', 'poolTier'];
const QUESTION_KEYS = ['id', 'nodeId', 'questionKind', 'difficultyIrtB', 'discriminationIrtA', 'isRetestReserved', 'origin'];
const LINK_KEYS = ['programSlug', 'primaryNodeId', 'nodeWeights', 'tier', 'durationDays', 'i18n'];

const orNote = (value, id, field) => (typeof value === 'string' && value.trim() !== '' ? value : `${PLACEHOLDER}${id} ${field}`);

function cardText(card, rec = {}) {
  const out = {
    scenarioLine: orNote(rec.scenarioLine, card.id, 'scenarioLine'),
    promptLine: orNote(rec.promptLine, card.id, 'promptLine'),
  };
  if (card.modality === 'pairwise_duel') {
    const side = (key) => ({
      cue: orNote(rec.duelOptions?.[key]?.cue, card.id, `${key}.cue`),
      line: orNote(rec.duelOptions?.[key]?.line, card.id, `${key}.line`),
    });
    const duelOptions = { optionA: side('optionA'), optionB: side('optionB') };
    // The duel's end labels are its two cues.
    out.leftLabel = duelOptions.optionA.cue;
    out.rightLabel = duelOptions.optionB.cue;
    out.duelOptions = duelOptions;
  } else {
    out.leftLabel = orNote(rec.leftLabel, card.id, 'leftLabel');
    out.rightLabel = orNote(rec.rightLabel, card.id, 'rightLabel');
  }
  if (card.modality === 'spectrum_slider') {
    const stops = Array.isArray(rec.sliderStops) ? rec.sliderStops : [];
    out.sliderStops = Array.from({ length: SLIDER_STOPS }, (_, i) => orNote(stops[i], card.id, `sliderStops[${i}]`));
  }
  return out;
}

function questionText(question, rec = {}) {
  const options = Array.isArray(rec.options) ? rec.options : [];
  return {
    stem: orNote(rec.stem, question.id, 'stem'),
    options: OPTION_IDS[question.questionKind].map((id) => {
      const option = options.find((o) => o?.id === id) ?? {};
      return {
        id,
        text: orNote(option.text, question.id, `${id}.text`),
        taskFeedback: orNote(option.taskFeedback, question.id, `${id}.taskFeedback`),
      };
    }),
  };
}

function scoringSpec(question, node) {
  const s = question.scoring;
  const tags = (slots) => Object.fromEntries(Object.entries(slots).map(([id, slot]) => [id, slot ? resolveSlot(node, slot) : null]));
  if (s.kind === 'single') return { singleChoice: { credits: s.credits, trapTags: tags(s.trapSlots) } };
  return {
    multiChoice: {
      correctWeights: s.correctWeights,
      omissionTags: tags(s.omissionSlots),
      distractorPenalties: s.distractorPenalties,
      trapTags: tags(s.trapSlots),
    },
  };
}

export function assembleBundle(sources) {
  const { trackSource, nodes, texts } = sources;
  const structure = buildStructure(pillarCodes(trackSource), nodes);
  const nodesById = new Map(nodes.map((n) => [n.id, n]));

  const exploreCards = structure.cards.map((card) => {
    const rec = texts[textPillar(card, nodesById)].cards[card.id];
    return { ...pick(card, CARD_KEYS), i18n: { [LOCALE]: cardText(card, rec) } };
  });
  const quizQuestions = structure.questions.map((question) => {
    const rec = texts[textPillar(question, nodesById)].questions[question.id];
    return {
      ...pick(question, QUESTION_KEYS),
      i18n: { [LOCALE]: questionText(question, rec) },
      scoringSpec: scoringSpec(question, nodesById.get(question.nodeId)),
    };
  });

  return {
    schemaVersion: trackSource.schemaVersion,
    track: pick(trackSource.track, TRACK_KEYS),
    styleDimensions: [...trackSource.styleDimensions].sort((a, b) => a.sortOrder - b.sortOrder)
      .map((d) => pick(d, ['id', 'code', 'sortOrder', 'i18n'])),
    pillars: [...trackSource.pillars].sort((a, b) => a.sortOrder - b.sortOrder)
      .map((p) => pick(p, ['id', 'code', 'sortOrder', 'i18n'])),
    nodes: nodes.map((n) => pick(n, NODE_KEYS)),
    exploreCards,
    quizQuestions,
    programLinks: trackSource.programLinks.map((l) => pick(l, LINK_KEYS)),
  };
}

export function bundleText(sources) {
  return toJsonText(assembleBundle(sources));
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const sources = loadSources();
  const bundle = assembleBundle(sources);
  writeJson(BUNDLE_PATH, bundle);
  console.log(`wrote ${BUNDLE_PATH}: ${bundle.exploreCards.length} cards, ${bundle.quizQuestions.length} questions`);
  const structure = buildStructure(pillarCodes(sources.trackSource), sources.nodes);
  for (const [pillar, list] of Object.entries(missingTexts(sources, structure))) {
    if (list.length) console.log(`  ${pillar}: ${list.length} entries still use placeholders`);
  }
}
