// Structure of the built-in `communication` bundle: which explore cards and quiz
// questions exist, what each one measures and how each question is scored.
// Texts are authored separately (cards-*.json, questions-*.json) and keyed by the
// ids produced here, so this layout must stay stable once texts exist for it.
//
//   node content/tools/communication-structure.mjs          counts per pillar
//   node content/tools/communication-structure.mjs --json   the full structure

import { pathToFileURL } from 'node:url';
import { loadTrackSource, loadNodes } from './communication-sources.mjs';

const dim = (code) => `communication:${code}`;

// Pillar cards "comm.card.<pillar>-<n>": five rounds of five cards, one card per
// node and round. Card n falls in round floor(n / 5) on node (n % 5 + offset) % 5;
// each round string gives the kind of card per node position:
//   C confidence binary (polarity -1, left = easy)   c confidence slider (-1)
//   S style slider on the node's dimension            D desire binary   d desire slider
//   B belief binary on "<node>.belief_main"
// `quiz` names the node of each pillar question q01..q06 (a "pillar/node" entry
// attaches the question to a node of another pillar).
const PILLAR_PLAN = {
  expression: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'DBcDB', 'cDBCD'],
    quiz: ['exec-brief', 'plain-translation', 'group-converge', 'social-smalltalk', 'exec-brief', 'social-smalltalk'],
  },
  listening: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'cBDBd', 'BDcDB'],
    quiz: ['empathy-first', 'intent-clarify', 'partner-vent', 'parent-teen-heart', 'intent-clarify', 'partner-vent'],
  },
  // The request pillar opens on the preparation slider of upward-options.
  request: {
    offset: 1,
    rounds: ['SSSSS', 'CCCCC', 'CCCCC', 'BcDBD', 'DBcCB'],
    quiz: ['peer-clear-ask', 'early-risk-alert', 'social-money-ask', 'partner-share-load', 'partner-share-load', 'boundary/acquaintance-no'],
  },
  boundary: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'DcBdB', 'BDcBD'],
    quiz: ['work-overload', 'acquaintance-no', 'risk-pushback', 'parent-warm-rules', 'risk-pushback', 'request/social-money-ask'],
  },
  disagreement: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'BDcBd', 'cBDDB'],
    quiz: ['common-goal-pivot', 'upward-dissent', 'partner-money-inlaw', 'manager-perf-review', 'upward-dissent', 'cooperation/manager-cadence'],
  },
  cooperation: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'DBDcB', 'cDCBD'],
    quiz: ['chase-chronic-delay', 'clean-handoff', 'manager-delegate', 'manager-cadence', 'clean-handoff', 'disagreement/manager-perf-review'],
  },
  value: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'BDBcD', 'DcCBB'],
    quiz: ['invisible-work-visible', 'quote-hold-line', 'comp-promotion-talk', 'pitch-hook-30s', 'early-progress-frame', 'pitch-hook-30s'],
  },
  repair: {
    offset: 0,
    rounds: ['CCCCC', 'SSSSS', 'CCCCC', 'dBcDB', 'BcDBD'],
    quiz: ['defuse-live-heat', 'clean-apology-fix', 'workplace-ice-thaw', 'partner-coldwar-thaw', 'parent-rupture-heal', 'workplace-ice-thaw'],
  },
};

// Per node:
//   slider   dimension of its pillar style slider
//   extras   node cards besides "exposure": desire, belief, style:<dim>, conf-slider
//   duels    "AB" = belief duel with option A agreeing, then one with option B agreeing;
//            "A+<dim>" / "B+<dim>" = one belief duel, then a style duel on <dim>
//   firstAct "binary" (its first confidence binary), "duel" (duel-1) or "both"
//   sc       single-choice diagnostics: 0, 1 (diag-sc1) or 2 (diag-sc1 and diag-sc2)
const NODE_PLAN = {
  'exec-brief': { slider: 'preparation', extras: ['belief'], duels: 'AB', firstAct: 'binary', sc: 2 },
  'plain-translation': { slider: 'warmth', extras: ['style:preparation'], duels: 'AB', firstAct: 'binary', sc: 1 },
  'group-converge': { slider: 'conflict', extras: ['desire'], duels: 'A+energy', firstAct: 'binary', sc: 1 },
  'impromptu-stage': { slider: 'energy', extras: ['belief'], duels: 'B+preparation', firstAct: 'duel', sc: 2 },
  'social-smalltalk': { slider: 'energy', extras: ['style:warmth'], duels: 'A+preparation', firstAct: 'duel', sc: 0 },

  'empathy-first': { slider: 'warmth', extras: ['desire'], duels: 'B+conflict', firstAct: 'both', sc: 2 },
  'hidden-concern': { slider: 'energy', extras: ['style:preparation'], duels: 'A+conflict', firstAct: 'binary', sc: 2 },
  'intent-clarify': { slider: 'preparation', extras: ['belief'], duels: 'AB', firstAct: 'duel', sc: 0 },
  'partner-vent': { slider: 'warmth', extras: ['desire', 'style:energy'], duels: 'AB', sc: 0 },
  'parent-teen-heart': { slider: 'energy', extras: ['belief', 'conf-slider'], duels: 'AB', sc: 1 },

  'peer-clear-ask': { slider: 'preparation', extras: ['style:energy'], duels: 'B+warmth', firstAct: 'binary', sc: 1 },
  'upward-options': { slider: 'preparation', extras: ['desire'], duels: 'A+warmth', firstAct: 'duel', sc: 2 },
  'early-risk-alert': { slider: 'conflict', extras: ['belief'], duels: 'AB', firstAct: 'duel', sc: 1 },
  'social-money-ask': { slider: 'warmth', extras: ['desire'], duels: 'B+conflict', firstAct: 'binary', sc: 0 },
  'partner-share-load': { slider: 'conflict', extras: ['desire', 'style:warmth'], duels: 'AB', sc: 0 },

  // The opening act draws the first eligible binary of boundary, cooperation,
  // disagreement and expression (in id order) and one duel from another pillar:
  // work-overload opens with its duel only, so the act starts on acquaintance-no,
  // a scene from life rather than from the office.
  'work-overload': { slider: 'warmth', extras: ['belief', 'style:conflict'], duels: 'A+preparation', firstAct: 'duel', sc: 2 },
  'acquaintance-no': { slider: 'conflict', extras: ['belief'], duels: 'AB', firstAct: 'both', sc: 0 },
  'paid-scope-guard': { slider: 'preparation', extras: ['desire'], duels: 'AB', sc: 2 },
  'risk-pushback': { slider: 'conflict', extras: ['conf-slider'], duels: 'AB', firstAct: 'binary', sc: 0 },
  'parent-warm-rules': { slider: 'warmth', extras: ['desire', 'style:preparation'], duels: 'B+conflict', sc: 1 },

  'common-goal-pivot': { slider: 'conflict', extras: ['desire'], duels: 'A+energy', firstAct: 'both', sc: 1 },
  'candid-gap-feedback': { slider: 'warmth', extras: ['belief', 'style:preparation'], duels: 'AB', firstAct: 'both', sc: 2 },
  'upward-dissent': { slider: 'preparation', extras: ['belief'], duels: 'B+conflict', sc: 0 },
  'partner-money-inlaw': { slider: 'conflict', extras: ['desire'], duels: 'A+warmth', sc: 1 },
  'manager-perf-review': { slider: 'warmth', extras: ['conf-slider'], duels: 'AB', sc: 0 },

  'owner-deadline-lock': { slider: 'warmth', extras: ['belief'], duels: 'B+energy', firstAct: 'both', sc: 2 },
  'chase-chronic-delay': { slider: 'conflict', extras: ['style:warmth'], duels: 'AB', firstAct: 'duel', sc: 1 },
  'clean-handoff': { slider: 'preparation', extras: ['belief'], duels: 'AB', firstAct: 'binary', sc: 0 },
  'manager-delegate': { slider: 'preparation', extras: ['desire'], duels: 'A+warmth', sc: 1 },
  'manager-cadence': { slider: 'energy', extras: ['desire'], duels: 'AB', sc: 0 },

  'invisible-work-visible': { slider: 'energy', extras: ['belief', 'conf-slider'], duels: 'AB', firstAct: 'both', sc: 1 },
  'quote-hold-line': { slider: 'warmth', extras: ['belief'], duels: 'A+conflict', sc: 2 },
  'comp-promotion-talk': { slider: 'preparation', extras: ['desire'], duels: 'AB', sc: 1 },
  'pitch-hook-30s': { slider: 'preparation', extras: ['desire'], duels: 'B+energy', firstAct: 'both', sc: 0 },
  'early-progress-frame': { slider: 'energy', extras: ['style:preparation'], duels: 'B+warmth', firstAct: 'binary', sc: 1 },

  'defuse-live-heat': { slider: 'conflict', extras: ['belief', 'style:energy'], duels: 'A+conflict', firstAct: 'both', sc: 2 },
  'clean-apology-fix': { slider: 'warmth', extras: ['desire'], duels: 'AB', firstAct: 'binary', sc: 1 },
  'workplace-ice-thaw': { slider: 'energy', extras: ['belief'], duels: 'AB', firstAct: 'duel', sc: 0 },
  'partner-coldwar-thaw': { slider: 'conflict', extras: ['desire', 'conf-slider'], duels: 'B+energy', sc: 1 },
  'parent-rupture-heal': { slider: 'energy', extras: ['desire', 'belief'], duels: 'AB', sc: 1 },
};

const PILLAR_KINDS = {
  C: { signalType: 'confidence', modality: 'binary_swipe', polarity: -1 },
  c: { signalType: 'confidence', modality: 'spectrum_slider', polarity: -1 },
  S: { signalType: 'style', modality: 'spectrum_slider', polarity: 1 },
  D: { signalType: 'desire', modality: 'binary_swipe', polarity: 1 },
  d: { signalType: 'desire', modality: 'spectrum_slider', polarity: 1 },
  B: { signalType: 'belief', modality: 'binary_swipe', polarity: 1 },
};

const NODE_KINDS = {
  exposure: { signalType: 'exposure', modality: 'binary_swipe', polarity: 1 },
  desire: { signalType: 'desire', modality: 'binary_swipe', polarity: 1 },
  belief: { signalType: 'belief', modality: 'binary_swipe', polarity: 1 },
  style: { signalType: 'style', modality: 'spectrum_slider', polarity: 1 },
  // Unlike the pillar confidence cards, this slider runs from hard (left) to easy.
  'conf-slider': { signalType: 'confidence', modality: 'spectrum_slider', polarity: 1 },
};
const NODE_KIND_ORDER = ['exposure', 'desire', 'belief', 'style', 'conf-slider'];

// Single choice: positions of the full-credit and the half-credit option, cycled
// over the single-choice questions in bundle order so the key is not guessable.
const SINGLE_LAYOUTS = [
  ['b', 'd'], ['d', 'a'], ['a', 'c'], ['c', 'b'], ['c', 'a'], ['a', 'd'],
  ['d', 'b'], ['b', 'c'], ['a', 'b'], ['d', 'c'], ['b', 'a'], ['c', 'd'],
];
// Multi choice: the two distractor positions, cycled the same way.
const MULTI_DISTRACTORS = ['ae', 'bd', 'ac', 'ce', 'ab', 'de', 'bc', 'ad', 'be', 'cd'];

function singleScoring(index) {
  const [full, half] = SINGLE_LAYOUTS[index % SINGLE_LAYOUTS.length];
  const trapCycle = index % 2 === 0 ? ['trap1', 'trap2', 'trap1'] : ['trap2', 'trap1', 'trap2'];
  const credits = {};
  const trapSlots = {};
  let k = 0;
  for (const id of ['a', 'b', 'c', 'd']) {
    credits[id] = id === full ? 1 : id === half ? 0.5 : 0;
    trapSlots[id] = id === full ? null : trapCycle[k++];
  }
  return { kind: 'single', credits, trapSlots };
}

// The option carrying the first omission (the node's key move) weighs 0.4.
function multiScoring(index) {
  const distractors = MULTI_DISTRACTORS[index % MULTI_DISTRACTORS.length];
  const rotation = index % 3;
  const trapOrder = index % 2 === 0 ? ['trap1', 'trap2'] : ['trap2', 'trap1'];
  const correctWeights = {};
  const omissionSlots = {};
  const distractorPenalties = {};
  const trapSlots = {};
  let c = 0;
  let d = 0;
  for (const id of ['a', 'b', 'c', 'd', 'e']) {
    if (distractors.includes(id)) {
      distractorPenalties[id] = 0.55;
      trapSlots[id] = trapOrder[d++];
    } else {
      const omission = (c++ + rotation) % 3;
      correctWeights[id] = omission === 0 ? 0.4 : 0.3;
      omissionSlots[id] = `omission${omission + 1}`;
    }
  }
  return { kind: 'multi', correctWeights, omissionSlots, distractorPenalties, trapSlots };
}

const PILLAR_QUIZ_B = [-0.5, -0.25, 0, 0.25, 0.5];
const NODE_QUESTIONS = {
  'diag-mc': { questionKind: 'multi_choice', difficultyIrtB: 0.25, discriminationIrtA: 1.38 },
  'diag-sc1': { questionKind: 'single_choice', difficultyIrtB: 0.05, discriminationIrtA: 1.28 },
  'diag-sc2': { questionKind: 'single_choice', difficultyIrtB: 0.5, discriminationIrtA: 1.28 },
  'retest-sc': { questionKind: 'single_choice', difficultyIrtB: 0.35, discriminationIrtA: 1.28 },
  'retest-mc': { questionKind: 'multi_choice', difficultyIrtB: 0.55, discriminationIrtA: 1.38 },
};

function parseDuels(spec) {
  if (spec === 'AB') return [{ belief: 'A' }, { belief: 'B' }];
  const [side, dimCode] = spec.split('+');
  return [{ belief: side }, { style: dimCode }];
}

// Builds { cards, questions } in bundle order. Cards carry every bundle field but
// i18n; questions carry `scoring` with slots (trap1, trap2, omission1..3) that the
// assembler resolves against the node's trapCatalog.
export function buildStructure(pillarCodes, nodes) {
  const nodesByPillar = new Map(pillarCodes.map((p) => [p, []]));
  const nodeByCode = new Map();
  for (const node of nodes) {
    const pillar = node.pillarId.split(':')[1];
    if (!nodesByPillar.has(pillar)) throw new Error(`${node.id}: unknown pillar ${node.pillarId}`);
    if (!NODE_PLAN[node.code]) throw new Error(`${node.id}: no structure plan`);
    nodesByPillar.get(pillar).push(node);
    nodeByCode.set(node.code, node);
  }
  for (const code of Object.keys(NODE_PLAN)) {
    if (!nodeByCode.has(code)) throw new Error(`structure plan names unknown node ${code}`);
  }
  for (const list of nodesByPillar.values()) list.sort((a, b) => a.sortOrder - b.sortOrder);

  const cards = [];
  const questions = [];
  const pillarQuizSeen = new Map();
  let singleIndex = 0;
  let multiIndex = 0;
  const nodeOrder = [...nodes].sort((a, b) => a.sortOrder - b.sortOrder).map((n) => n.code);

  const card = (id, node, kind, extra) => ({
    id,
    nodeId: node.id,
    signalType: kind.signalType,
    modality: kind.modality,
    polarity: kind.polarity,
    difficultyTier: node.difficultyBand,
    isFirstActEligible: false,
    styleDimensionId: null,
    beliefTag: kind.signalType === 'belief' ? `${node.code}.belief_main` : null,
    ...extra,
  });
  const question = (id, node, meta, origin, isRetestReserved) => {
    const multi = meta.questionKind === 'multi_choice';
    return {
      id,
      nodeId: node.id,
      questionKind: meta.questionKind,
      difficultyIrtB: meta.difficultyIrtB,
      discriminationIrtA: meta.discriminationIrtA,
      isRetestReserved,
      origin,
      scoring: multi ? multiScoring(multiIndex++) : singleScoring(singleIndex++),
    };
  };

  for (const pillar of pillarCodes) {
    const plan = PILLAR_PLAN[pillar];
    const pillarNodes = nodesByPillar.get(pillar);
    if (!plan) throw new Error(`no structure plan for pillar ${pillar}`);
    if (pillarNodes.length !== 5) throw new Error(`pillar ${pillar} has ${pillarNodes.length} nodes, the plan needs 5`);

    const pillarCards = [];
    for (let n = 0; n < 25; n++) {
      const position = ((n % 5) + plan.offset) % 5;
      const node = pillarNodes[position];
      const letter = plan.rounds[Math.floor(n / 5)][position];
      const kind = PILLAR_KINDS[letter];
      pillarCards.push(card(`comm.card.${pillar}-${n}`, node, kind, {
        styleDimensionId: letter === 'S' ? dim(NODE_PLAN[node.code].slider) : null,
        origin: 'human_immutable',
      }));
    }
    for (const node of pillarNodes) {
      const nodePlan = NODE_PLAN[node.code];
      if (nodePlan.firstAct === 'binary' || nodePlan.firstAct === 'both') {
        const first = pillarCards.find((c) => c.nodeId === node.id && c.signalType === 'confidence' && c.modality === 'binary_swipe');
        first.isFirstActEligible = true;
      }
    }
    cards.push(...pillarCards);

    for (const node of pillarNodes) {
      const nodePlan = NODE_PLAN[node.code];
      const extras = new Map([['exposure', null]]);
      for (const extra of nodePlan.extras) {
        const [kind, dimCode] = extra.split(':');
        extras.set(kind, dimCode ?? null);
      }
      for (const kind of NODE_KIND_ORDER) {
        if (!extras.has(kind)) continue;
        const dimCode = extras.get(kind);
        cards.push(card(`comm.card.${node.code}.${kind}`, node, NODE_KINDS[kind], {
          styleDimensionId: dimCode ? dim(dimCode) : null,
          origin: 'curated_v3',
        }));
      }
      parseDuels(nodePlan.duels).forEach((duel, i) => {
        const belief = `${node.code}.belief_main`;
        const isStyle = Boolean(duel.style);
        cards.push(card(`comm.card.${node.code}.duel-${i + 1}`, node, {
          signalType: isStyle ? 'style' : 'belief',
          modality: 'pairwise_duel',
          // Option A sits at the left/low end of the answer scale, so an A-side
          // belief needs -1 to read as agreement.
          polarity: duel.belief === 'A' ? -1 : 1,
        }, {
          isFirstActEligible: i === 0 && (nodePlan.firstAct === 'duel' || nodePlan.firstAct === 'both'),
          styleDimensionId: isStyle ? dim(duel.style) : null,
          optionABeliefTag: duel.belief === 'A' ? belief : null,
          optionBBeliefTag: duel.belief === 'B' ? belief : null,
          origin: 'curated_v3',
        }));
      });
    }

    plan.quiz.forEach((target, i) => {
      const [, code] = target.includes('/') ? target.split('/') : [pillar, target];
      const node = nodeByCode.get(code);
      if (!node) throw new Error(`pillar question of ${pillar} names unknown node ${code}`);
      const seen = pillarQuizSeen.get(code) ?? 0;
      pillarQuizSeen.set(code, seen + 1);
      const b = PILLAR_QUIZ_B[Math.min(4, 2 * (node.difficultyBand - 1) + seen)];
      const id = `comm.quiz.${pillar}-q${String(i + 1).padStart(2, '0')}`;
      questions.push(question(id, node, { questionKind: 'single_choice', difficultyIrtB: b, discriminationIrtA: 1.25 }, 'human_immutable', false));
    });
    for (const node of pillarNodes) {
      const { sc } = NODE_PLAN[node.code];
      const retest = nodeOrder.indexOf(node.code) % 2 === 0 ? 'retest-sc' : 'retest-mc';
      const kinds = ['diag-mc', ...(sc >= 1 ? ['diag-sc1'] : []), ...(sc >= 2 ? ['diag-sc2'] : []), retest];
      for (const kind of kinds) {
        questions.push(question(`comm.quiz.${node.code}.${kind}`, node, NODE_QUESTIONS[kind], 'curated_v3', kind.startsWith('retest')));
      }
    }
  }

  // L3 evergreen: the cards of the opening act and the exposure card of every node.
  for (const c of cards) {
    c.poolTier = c.isFirstActEligible || c.id.endsWith('.exposure') ? 'L3_evergreen' : 'L2_growth';
  }
  return { cards, questions };
}

export function loadStructure() {
  const trackSource = loadTrackSource();
  const pillars = [...trackSource.pillars].sort((a, b) => a.sortOrder - b.sortOrder).map((p) => p.code);
  return buildStructure(pillars, loadNodes(trackSource));
}

function countBy(items, key) {
  const out = {};
  for (const item of items) out[key(item)] = (out[key(item)] ?? 0) + 1;
  return out;
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const structure = loadStructure();
  if (process.argv.includes('--json')) {
    process.stdout.write(JSON.stringify(structure, null, 2) + '\n');
  } else {
    const { cards, questions } = structure;
    console.log(`cards ${cards.length}`, countBy(cards, (c) => c.modality), countBy(cards, (c) => c.signalType));
    console.log('polarity', countBy(cards, (c) => c.polarity), 'poolTier', countBy(cards, (c) => c.poolTier));
    console.log('first act', countBy(cards.filter((c) => c.isFirstActEligible), (c) => `${c.nodeId.split('.')[1]} ${c.modality}`));
    console.log('style dimensions', countBy(cards.filter((c) => c.styleDimensionId), (c) => c.styleDimensionId));
    console.log(`questions ${questions.length}`, countBy(questions, (q) => q.id.split(/[.-]/).pop()));
  }
}
