// Texts of the Daily Growth workspace in its five locales (texts/, one file
// each; Chinese sets the keys). `fill` puts values into ${name} placeholders.
import { de } from './texts/de';
import { en } from './texts/en';
import { es } from './texts/es';
import { ja } from './texts/ja';
import { zh, type DailyTexts } from './texts/zh';

export type { DailyTexts };

export const fill = (text: string, values: Record<string, string | number>): string =>
  text.replace(/\$\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));

export const DAILY_TEXTS: Record<string, DailyTexts> = { 'zh-Hans': zh, en, ja, es, de };

/** The workspace's texts for a locale; English for one it does not know. */
export const dailyTexts = (locale: string): DailyTexts => DAILY_TEXTS[locale] ?? en;

/** The failure text of a save the studio could not make at all. */
export const growthErrorText = (locale: string): string => dailyTexts(locale).saveFailed;
