// What the Daily Growth screens read: today's date (re-evaluated every
// minute and when the window becomes visible), and the core's day, week,
// plan and records views for the selected date, cached per vault version.
import { useEffect, useState } from 'react';
import type { DailyCampRow } from '../../core/camps';
import type { DailyPracticePlan, GrowthDay, GrowthRecordItem, GrowthWeek } from '../../core/dailyGrowth';
import type { GrowthDayArgs } from '../../core/functions/studioGrowth';
import type { StudioRuntime } from '../../shell/store/feature';
import { selectLocale } from '../../shell/store/selectors';
import { shallowEqual, useStudioRuntime, useStudioSelector, type StudioView } from '../../shell/store/StudioProvider';
import { valueOr } from '../../result';
import { growthBackendEdition, localDateKey } from './dailyGrowthFeature';

const TODAY_CHECK_MS = 60_000;

/** Today's local date key; moves on at midnight (checked each minute and on return to the window). */
export function useToday(): string {
  const rt = useStudioRuntime();
  const [today, setToday] = useState(() => localDateKey(rt));
  useEffect(() => {
    const check = () => setToday(localDateKey(rt));
    const timer = setInterval(check, TODAY_CHECK_MS);
    const onVisible = () => {
      if (document.visibilityState === 'visible') check();
    };
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [rt]);
  return today;
}

const offsetOn = (dateKey: string) => new Date(`${dateKey}T12:00:00`).getTimezoneOffset();

/** Enrolled camps of the active track and whether each was worked on today. */
function campRows(view: StudioView, today: string): DailyCampRow[] {
  return view.vault.select(`dailyCampRows:${today}`, (core) =>
    valueOr(core.call('dailyCampRows', { runtimes: {}, dateKey: today, timezoneOffset: offsetOn(today) }), [] as DailyCampRow[]),
  );
}

export function dayArgs(rt: StudioRuntime, view: StudioView, dateKey: string, today: string): GrowthDayArgs {
  const camps = campRows(view, today);
  return {
    dateKey,
    todayKey: today,
    timezoneOffset: offsetOn(dateKey),
    backendEdition: growthBackendEdition(rt),
    planPending: view.state.features.dailyGrowth?.planPending ?? false,
    enrolledCamps: camps.length,
    campsDoneToday: camps.filter((c) => c.doneToday).length,
    locale: selectLocale(view),
  };
}

export interface GrowthScreenData {
  day: GrowthDay | null;
  week: GrowthWeek | null;
  plan: DailyPracticePlan | null;
  records: GrowthRecordItem[];
  camps: DailyCampRow[];
  saving: boolean;
}

export function useGrowthScreen(dateKey: string, weekAnchor: string, today: string): GrowthScreenData {
  const rt = useStudioRuntime();
  return useStudioSelector((view) => {
    // The plan's retention slot and the map's readings move with the clock; a minute's precision is enough.
    const minute = Math.floor(rt.now() / 60_000) * 60_000;
    const args = dayArgs(rt, view, dateKey, today);
    const dayWithMap = { ...args, now: minute };
    const day = view.vault.select(`growthDay:${JSON.stringify(dayWithMap)}`, (core) =>
      valueOr(core.call('studioGrowthDay', dayWithMap), null),
    );
    const weekArgs = { ...args, dateKey: weekAnchor };
    const week = view.vault.select(`growthWeek:${JSON.stringify(weekArgs)}`, (core) =>
      valueOr(core.call('studioGrowthWeek', weekArgs), null),
    );
    const plan = view.vault.select(`dailyPlan:${minute}:${args.locale}`, (core) =>
      valueOr(core.call('studioDailyPlan', { now: minute, locale: args.locale }), null),
    );
    const backendMode = day?.backendMode ?? false;
    const records = view.vault.select(`growthRecords:${backendMode}`, (core) =>
      valueOr(core.call('studioGrowthRecords', { backendMode }), [] as GrowthRecordItem[]),
    );
    return {
      day,
      week,
      plan,
      records,
      camps: campRows(view, today),
      saving: view.state.features.dailyGrowth?.saving ?? false,
    };
  }, shallowEqual);
}
