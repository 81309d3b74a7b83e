// The daily workspace's and the import wizard's texts in every locale: each
// translation keeps the placeholders its Chinese text fills, and the calendar
// lists are whole. A dropped "${n}" would show a sentence without its number.
import { describe, expect, it } from 'vitest';
import { libraryTexts } from '../library/libraryTexts';
import { DAILY_TEXTS, dailyTexts, fill } from './dailyTexts';

const LOCALES = ['zh-Hans', 'en', 'ja', 'es', 'de'];
const placeholders = (text: string) => [...text.matchAll(/\$\{(\w+)\}/g)].map((m) => m[1]).sort();

/** Placeholders of every text entry of `table`, by key. */
function shape(table: Record<string, unknown>, ignore: string[] = []): Record<string, string[]> {
  const out: Record<string, string[]> = {};
  for (const [key, value] of Object.entries(table)) {
    if (typeof value === 'string' && !ignore.includes(key)) out[key] = placeholders(value);
  }
  return out;
}

describe('locale tables', () => {
  // Month and day labels name the month by number or by name, as the language does.
  const calendarKeys = ['monthLabel', 'dayLabel'];

  it.each(LOCALES)('%s: the daily texts fill the same values as Chinese', (locale) => {
    const t = dailyTexts(locale);
    expect(shape(t, calendarKeys)).toEqual(shape(dailyTexts('zh-Hans'), calendarKeys));
    expect(t.weekdays).toHaveLength(7);
    expect(t.monthNames).toHaveLength(12);
    expect(fill(t.monthLabel, { year: 2026, month: 12, monthName: t.monthNames[11] })).not.toMatch(/\$\{/);
    expect(fill(t.dayLabel, { month: 12, day: 17, monthName: t.monthNames[11] })).not.toMatch(/\$\{/);
  });

  it.each(LOCALES)('%s: the import wizard fills the same values as Chinese', (locale) => {
    expect(shape(libraryTexts(locale))).toEqual(shape(libraryTexts('zh-Hans')));
  });

  it('falls back to English for a locale without its own texts', () => {
    expect(dailyTexts('fr')).toBe(DAILY_TEXTS.en);
    expect(libraryTexts('fr')).toEqual(libraryTexts('en'));
  });
});
