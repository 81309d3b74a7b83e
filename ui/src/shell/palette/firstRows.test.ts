import { describe, expect, it } from 'vitest';
import type { PaletteGroups, PaletteItem } from '../../core/frameRules';
import { firstRows } from './CommandPalette';

const item = (id: string, category: string) => ({ id, label: id, category }) as PaletteItem;
const groups = (spec: Record<string, number>): PaletteGroups => {
  const all = Object.entries(spec).map(([category, n]) => ({
    category,
    items: Array.from({ length: n }, (_, i) => item(`${category}${i}`, category)),
  }));
  return { count: all.reduce((sum, g) => sum + g.items.length, 0), groups: all };
};
const shape = (result: PaletteGroups) => result.groups.map((g) => `${g.category}:${g.items.length}`).join(' ');

describe('firstRows', () => {
  it.each<{ spec: Record<string, number>; rows: number; want: string }>([
    { spec: { a: 3, b: 4 }, rows: 16, want: 'a:3 b:4' },
    { spec: { a: 3, b: 4 }, rows: 5, want: 'a:3 b:2' },
    { spec: { a: 3, b: 4 }, rows: 3, want: 'a:3' },
    { spec: { a: 20 }, rows: 16, want: 'a:16' },
    { spec: {}, rows: 16, want: '' },
  ])('keeps $rows rows of $spec in order, the count whole', ({ spec, rows, want }) => {
    const all = groups(spec);
    const first = firstRows(all, rows);
    expect(shape(first)).toBe(want);
    expect(first.count).toBe(all.count);
    expect(first.groups.flatMap((g) => g.items)).toEqual(all.groups.flatMap((g) => g.items).slice(0, rows));
  });
});
