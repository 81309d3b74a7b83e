// The shared copy table: one record per locale with the same keys, every value
// present and non-empty, and the translated locales never left in English.
// Run: node --test content/tests/copy-table.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

const copyDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../copy');
const LOCALES = ['en', 'zh-Hans', 'ja', 'es', 'de'];
const table = Object.fromEntries(
  LOCALES.map((locale) => [locale, JSON.parse(readFileSync(path.join(copyDir, `${locale}.json`), 'utf8'))]),
);
const ARCHETYPES = ['unexplored', 'uncalibrated', 'blind_spot', 'leverage_edge', 'underrated_strength', 'verified_strength'];
const keys = Object.keys(table.en);

const isText = (v) => typeof v === 'string' && v.trim() !== '';

// Flattens one entry into [path, text] pairs so lists and maps are checked per item.
function leaves(key, value) {
  if (Array.isArray(value)) return value.map((v, i) => [`${key}[${i}]`, v]);
  if (value && typeof value === 'object') return Object.entries(value).map(([k, v]) => [`${key}.${k}`, v]);
  return [[key, value]];
}

test('the table has 112 keys', () => {
  assert.equal(keys.length, 112);
});

for (const locale of LOCALES) {
  test(`${locale}: same keys as en, every value non-empty, list and map shapes kept`, () => {
    assert.deepEqual(Object.keys(table[locale]), keys);
    for (const key of keys) {
      for (const [where, text] of leaves(key, table[locale][key])) {
        assert.ok(isText(text), `${locale} ${where} is empty or not text`);
      }
    }
    assert.equal(table[locale].spectrumStops.length, 5);
    assert.deepEqual(Object.keys(table[locale].archetypeLabels), ARCHETYPES);
    assert.deepEqual(Object.keys(table[locale].archetypeHints), ARCHETYPES);
  });
}

// Where the documented translation equals the English word (navCamps
// "Bootcamps" in es and de) it is not a leftover.
const SAME_AS_ENGLISH = { ja: [], es: ['navCamps'], de: ['navCamps'] };

for (const locale of ['ja', 'es', 'de']) {
  test(`${locale}: no English text left in place`, () => {
    for (const key of keys) {
      const english = leaves(key, table.en[key]);
      const translated = leaves(key, table[locale][key]);
      translated.forEach(([where, text], i) => {
        if (SAME_AS_ENGLISH[locale].includes(key)) return;
        assert.notEqual(text, english[i][1], `${locale} ${where} is still English`);
      });
    }
  });
}

// Every ja, es and de value that is fixed rather than left to translation.
test('documented values of the translated locales', () => {
  const cases = [
    ["ja", "navDiscover", "探索と成長マップ"],
    ["es", "navDiscover", "Explorar y Mapa"],
    ["de", "navDiscover", "Entdecken & Lernkarte"],
    ["ja", "navSprint", "今日の成長"],
    ["es", "navSprint", "Crecimiento Diario"],
    ["de", "navSprint", "Tägliches Wachstum"],
    ["ja", "navCamps", "ブートキャンプ"],
    ["es", "navCamps", "Bootcamps"],
    ["de", "navCamps", "Bootcamps"],
    ["ja", "navVault", "成長アーカイブと設定"],
    ["es", "navVault", "Archivo y Ajustes"],
    ["de", "navVault", "Archiv & Einstellungen"],
    ["ja", "cmdPalettePlaceholder", "ワークスペース、キャンプ、サブトピックへ移動…"],
    ["es", "cmdPalettePlaceholder", "Ir a espacio, bootcamp o calibración de nodo…"],
    ["de", "cmdPalettePlaceholder", "Zu Bereich, Bootcamp oder Knoten-Kalibrierung springen…"],
    ["ja", "markDayShippedBtn", "本日の成果物を提出・保存"],
    ["es", "markDayShippedBtn", "Entregar Trabajo del Día"],
    ["de", "markDayShippedBtn", "Tagesergebnis abschließen"],
    ["ja", "campDayLocked", "この日のレッスンはまだ解放されていません。"],
    ["es", "campDayLocked", "Este día aún no está desbloqueado."],
    ["de", "campDayLocked", "Dieser Tag ist noch nicht freigeschaltet."],
    ["ja", "passBannerTitle", "Zentrova Pro 年間パス"],
    ["es", "passBannerTitle", "Pase Anual Zentrova Pro"],
    ["de", "passBannerTitle", "Zentrova Pro Jahrespass"],
    ["ja", "closeBtn", "閉じる"],
    ["es", "closeBtn", "Cerrar"],
    ["de", "closeBtn", "Schließen"],
    ["ja", "spectrumStops", ["よく詰まる", "少し負荷がある", "状況次第", "安定して対応", "余裕を持って対応"]],
    ["es", "spectrumStops", ["Me atasco", "Cuesta esfuerzo", "Según el caso", "Respuesta sólida", "Con soltura"]],
    ["de", "spectrumStops", ["Häufig blockiert", "Spürbare Mühe", "Situationsabhängig", "Souverän", "Mühelos sicher"]],
  ];
  for (const [locale, key, value] of cases) assert.deepEqual(table[locale][key], value, `${locale} ${key}`);
});
