// The workspace frame's rules, answered by the core: shortcuts, window
// titles, error-boundary texts, the progress pill and the command palette.
import { failure, ok, type Result } from '../result';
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
  core.call('shortcutCommand', press);

export type TitlePhase = 'restoring' | 'signedOut' | 'workspace';

export const windowTitle = (
  core: StudioCore,
  args: { phase: TitlePhase; tab?: string; locale: string; productName: string; editionId?: string },
) => core.call('windowTitle', args);

export interface BoundaryTexts {
  locale: string;
  title: string;
  body: string;
  home: string;
  reload: string;
}

export const errorBoundaryTexts = (core: StudioCore, args: { locale?: string; chinese?: boolean; documentLanguage?: string }) =>
  core.call('errorBoundaryTexts', args);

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
  core.call('progressPill', input);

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

export const buildPaletteItems = (core: StudioCore, args: PaletteArgs) => core.call('buildPaletteItems', args);

export const filterPaletteItems = (core: StudioCore, items: PaletteItem[], query: string) =>
  core.call('filterPaletteItems', { items, query });

export interface FramePreferences {
  privacyBlurEnabled?: boolean;
  preferredLanguage?: string;
  activeTrackId?: string;
  dailyReminderTime?: string;
}

/** Changes the frame's preferences in the studio's vault document (checked whole); the error is ready to show. */
export function studioSetPreferences(core: StudioCore, preferences: FramePreferences): Result<{ version: number }> {
  const answer = core.call('studioSetPreferences', preferences);
  if (!answer.ok) return answer;
  return answer.value.ok ? ok({ version: answer.value.version }) : failure(answer.value.error);
}

export interface ProgressCounts {
  swipesToday: number;
  artifacts: number;
  growthRecords: number;
  completedCampDays: number;
}

/** Today's counts of the studio's document, in the device's time zone. */
export const studioProgressCounts = (core: StudioCore, now: number, trackId?: string) =>
  core.call('studioProgressCounts', { now, trackId, timezoneOffset: new Date(now).getTimezoneOffset() });

export type { Result };
