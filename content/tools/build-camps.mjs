// Builds content/camps/communication.json, the built-in camp catalogue of the
// communication track, from the hand-written texts in
// content/camps/source/communication.json.
//
// The source holds only what an author writes (texts, day titles and core
// ideas, the node mapping, and per day the node it practises, which the
// content tests check and the catalogue does not carry); every value that follows from a rule — day ids,
// homework card names, prices, minutes, tier, cover path, the empty fallback
// texts — is filled in here so that 126 days cannot drift apart by hand.
//
//   node content/tools/build-camps.mjs          write the catalogue
//   node content/tools/build-camps.mjs --check  exit 1 if it is out of date

import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const contentDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const sourcePath = path.join(contentDir, 'camps/source/communication.json');
export const cataloguePath = path.join(contentDir, 'camps/communication.json');

const TRACK_ID = 'communication';
const SYMBOL = '✦';
const CAPACITY = '满 5 人开营 · 永不关群';
const COACH_SUFFIX = ' · 主讲教练';

// Per-duration values that the catalogue carries for every camp.
const BY_DURATION = {
  7: { dailyMinutes: 8, price: '¥99', tier: 'foundation' },
  14: { dailyMinutes: 10, price: '¥199', tier: 'advanced' },
};

function fail(campId, message) {
  throw new Error(`camp ${campId}: ${message}`);
}

function buildDay(campId, day, index) {
  const dayIndex = index + 1;
  return {
    id: `${campId}-d${String(dayIndex).padStart(2, '0')}`,
    dayIndex,
    isFreePreview: false,
    title: day.title,
    coreIdea: day.coreIdea,
    // Lesson, task and tips come from the cohort's backend day; the catalogue
    // keeps only the outline.
    microLesson: '',
    deliverableTitle: `第 ${dayIndex} 天 · ${day.coreIdea}`,
    deliverablePrompt: '',
    deliverablePlaceholder: '',
    selfCheckCriteria: [],
    aiSparringCapsules: [],
  };
}

function buildCamp(src) {
  const byDuration = BY_DURATION[src.durationDays];
  if (!byDuration) fail(src.id, `unsupported duration ${src.durationDays}`);
  if (!Array.isArray(src.days) || src.days.length !== src.durationDays) {
    fail(src.id, `has ${src.days?.length ?? 0} days, expected ${src.durationDays}`);
  }
  // Keys in the order of the CampDefinition record.
  return {
    id: src.id,
    trackID: TRACK_ID,
    groupName: src.groupName,
    title: src.title,
    subtitle: src.subtitle,
    tagline: src.cardHook,
    durationDays: src.durationDays,
    dailyMinutes: byDuration.dailyMinutes,
    price: byDuration.price,
    cardHook: src.cardHook,
    heroKicker: src.heroKicker,
    instructor: `${src.coach}${COACH_SUFFIX}`,
    capacity: CAPACITY,
    targetAxisID: src.targetAxisID,
    primaryNodeId: src.primaryNodeId,
    nodeWeights: { ...src.nodeWeights },
    tier: byDuration.tier,
    finalDeliverable: src.finalDeliverable,
    symbol: SYMBOL,
    coverImage: `/camp-covers/${src.id}.webp`,
    welcomeNote: src.welcomeNote,
    sampleSlice: {
      scenario: src.sampleSlice.scenario,
      habitual: src.sampleSlice.habitual,
      upgraded: src.sampleSlice.upgraded,
      coachTip: src.sampleSlice.coachTip,
    },
    traps: src.traps.map(({ code, title, body }) => ({ code, title, body })),
    suitableFor: src.suitableFor,
    notSuitableFor: src.notSuitableFor,
    faqs: src.faqs.map(({ q, a }) => ({ q, a })),
    days: src.days.map((day, i) => buildDay(src.id, day, i)),
  };
}

export function buildCatalogue(source) {
  return source.map(buildCamp);
}

export function renderCatalogue(source) {
  return `${JSON.stringify(buildCatalogue(source), null, 2)}\n`;
}

function main(args) {
  const rendered = renderCatalogue(JSON.parse(readFileSync(sourcePath, 'utf8')));
  if (args.includes('--check')) {
    let current = '';
    try {
      current = readFileSync(cataloguePath, 'utf8');
    } catch {
      // A missing catalogue is simply out of date.
    }
    if (current !== rendered) {
      console.error(`${path.relative(process.cwd(), cataloguePath)} is out of date; run node content/tools/build-camps.mjs`);
      process.exit(1);
    }
    return;
  }
  writeFileSync(cataloguePath, rendered);
  console.log(`wrote ${path.relative(process.cwd(), cataloguePath)}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
