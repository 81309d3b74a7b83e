// The workspace frame's rules, answered by the core: shortcuts, window
// titles, error-boundary texts, the progress pill and the command palette.
import type { StudioCore } from './studioCore';

export interface KeyPressInput {
  key: string;
  code?: string;
  meta?: boolean;
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
}

export const shortcutCommand = (core: StudioCore, press: KeyPressInput) =>
  core.value<string | null>('shortcutCommand', press);

export type TitlePhase = 'restoring' | 'signedOut' | 'workspace';

export const windowTitle = (
  core: StudioCore,
  args: { phase: TitlePhase; tab?: string; locale: string; productName: string; editionId?: string },
) => core.value<string>('windowTitle', args);

export interface BoundaryTexts {
  locale: string;
  title: string;
  body: string;
  home: string;
  reload: string;
}

export const errorBoundaryTexts = (core: StudioCore, args: { locale?: string; chinese?: boolean; documentLanguage?: string }) =>
  core.value<BoundaryTexts>('errorBoundaryTexts', args);

export interface PillInput {
  readingDone?: boolean;
  writingDone?: boolean;
  swipesToday?: number;
  campsWorkedToday?: number;
  campCount?: number;
  actionCount?: number;
}

export interface ProgressPill {
  done: number;
  total: number;
  /** Share of the ring drawn (at least 0.08). */
  ratio: number;
  complete: boolean;
  color: string;
  text: string;
  detail: string;
  title: string;
}

export const progressPill = (core: StudioCore, input: PillInput & { locale: string; editionId?: string }) =>
  core.value<ProgressPill>('progressPill', input);

export type PaletteItemKind = 'workspace' | 'action' | 'day' | 'track' | 'camp' | 'node' | 'axis';

export interface PaletteItem {
  id: string;
  kind: PaletteItemKind;
  target: string;
  dayIndex?: number;
  label: string;
  category: string;
  hint: string;
}

export interface PaletteArgs {
  locale: string;
  editionId: string;
  isMac: boolean;
  privacyBlurEnabled: boolean;
  offersUpdateCheck: boolean;
  openCamp?: { id: string; title: string; activeDayIndex: number; days: { dayIndex: number; title: string }[] } | null;
  multiTrack: boolean;
  tracks: { id: string; title: string; shortTitle: string }[];
  activeTrackId: string;
  camps: { id: string; title: string; durationDays: number; finalDeliverable: string }[];
  nodes: { id: string; title: string; summary?: string; pillarTitle?: string }[];
  axes: { id: string; title: string; summary?: string }[];
}

export interface PaletteGroups {
  count: number;
  groups: { category: string; items: PaletteItem[] }[];
}

export const buildPaletteItems = (core: StudioCore, args: PaletteArgs) => core.value<PaletteItem[]>('buildPaletteItems', args);

export const filterPaletteItems = (core: StudioCore, items: PaletteItem[], query: string) =>
  core.value<PaletteGroups>('filterPaletteItems', { items, query });

export interface FramePreferences {
  privacyBlurEnabled?: boolean;
  preferredLanguage?: string;
  activeTrackId?: string;
  dailyReminderTime?: string;
}

/** Changes the frame's preferences in the studio's vault document (checked whole). */
export function studioSetPreferences(core: StudioCore, preferences: FramePreferences): { ok: true } | { ok: false; error: string } {
  const result = core.call<{ ok: boolean; error?: string }>('studioSetPreferences', preferences);
  if (!result.ok) return { ok: false, error: result.error };
  return result.value.ok ? { ok: true } : { ok: false, error: result.value.error ?? '' };
}

export interface ProgressCounts {
  swipesToday: number;
  artifacts: number;
  growthRecords: number;
  completedCampDays: number;
}

/** Today's counts of the studio's document, in the device's time zone. */
export const studioProgressCounts = (core: StudioCore, now: number, trackId?: string) =>
  core.value<ProgressCounts>('studioProgressCounts', { now, trackId, timezoneOffset: new Date(now).getTimezoneOffset() });
