// Texts a screen carries itself: Chinese for "zh-Hans", English for every
// other locale. Each screen keeps its table next to it.
import { selectChinese } from './store/selectors';
import { useStudioSelector } from './store/StudioProvider';

export interface Bilingual {
  zh: string;
  en: string;
}

export const pick = (chinese: boolean, text: Bilingual): string => (chinese ? text.zh : text.en);

/** Fills "{name}" placeholders. */
export const fill = (text: string, values: Record<string, string | number>): string =>
  text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));

export function useChinese(): boolean {
  return useStudioSelector(selectChinese);
}

/** A screen's text table, resolved for the current locale. */
export function useTexts<K extends string>(table: Record<K, Bilingual>): Record<K, string> {
  const chinese = useChinese();
  return (chinese ? zhCache : enCache).get(table) as Record<K, string> ?? resolve(table, chinese);
}

const zhCache = new WeakMap<object, Record<string, string>>();
const enCache = new WeakMap<object, Record<string, string>>();

function resolve<K extends string>(table: Record<K, Bilingual>, chinese: boolean): Record<K, string> {
  const out = {} as Record<K, string>;
  for (const key of Object.keys(table) as K[]) out[key] = pick(chinese, table[key]);
  (chinese ? zhCache : enCache).set(table, out);
  return out;
}
