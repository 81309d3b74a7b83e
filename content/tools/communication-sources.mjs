// Paths and readers for the sources of the built-in `communication` track bundle.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const CONTENT_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const SRC_DIR = path.join(CONTENT_DIR, 'src', 'communication');
export const BUNDLE_PATH = path.join(CONTENT_DIR, 'tracks', 'communication.json');
export const LOCALE = 'zh-Hans';

export function readJson(file, fallback) {
  if (fallback !== undefined && !fs.existsSync(file)) return fallback;
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (err) {
    throw new Error(`${path.relative(CONTENT_DIR, file)}: ${err.message}`);
  }
}

// Two-space JSON with a trailing newline, the format of every file we write.
export function toJsonText(value) {
  return JSON.stringify(value, null, 2) + '\n';
}

export function writeJson(file, value) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const tmp = `${file}.tmp-${process.pid}`;
  fs.writeFileSync(tmp, toJsonText(value));
  fs.renameSync(tmp, file);
}

export const trackSourcePath = () => path.join(SRC_DIR, 'track.json');
export const nodesPath = (pillarCode) => path.join(SRC_DIR, `nodes-${pillarCode}.json`);
export const cardTextsPath = (pillarCode) => path.join(SRC_DIR, `cards-${pillarCode}.json`);
export const questionTextsPath = (pillarCode) => path.join(SRC_DIR, `questions-${pillarCode}.json`);

// Track record, style dimensions, pillars and program links.
export function loadTrackSource() {
  return readJson(trackSourcePath());
}

export function pillarCodes(trackSource) {
  return [...trackSource.pillars].sort((a, b) => a.sortOrder - b.sortOrder).map((p) => p.code);
}

// All nodes, in bundle order (ascending sortOrder).
export function loadNodes(trackSource) {
  const nodes = pillarCodes(trackSource).flatMap((code) => readJson(nodesPath(code)));
  return nodes.sort((a, b) => a.sortOrder - b.sortOrder);
}

// Authored texts of one pillar: { cards: {id: record}, questions: {id: record} }.
export function loadTexts(pillarCode) {
  return {
    cards: readJson(cardTextsPath(pillarCode), {}),
    questions: readJson(questionTextsPath(pillarCode), {}),
  };
}

export function loadSources() {
  const trackSource = loadTrackSource();
  const nodes = loadNodes(trackSource);
  const texts = Object.fromEntries(pillarCodes(trackSource).map((code) => [code, loadTexts(code)]));
  return { trackSource, nodes, texts };
}
