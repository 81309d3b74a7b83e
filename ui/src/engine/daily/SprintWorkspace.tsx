// The Daily Growth workspace ("sprint"): the week strip, the day's progress
// and priority focus, and one view at a time — the plan, a task, the focus
// choice or the journal and records. Picking another day than today opens
// its records.
import { ArrowLeft, Flame } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import type { GrowthAxis } from '../../core/dailyGrowth';
import {
  selectActiveTrackId,
  selectLocale,
  selectMultiTrack,
  selectPrivacyBlur,
} from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { valueOr } from '../../result';
import { Button, Notice, Spinner } from '../../ui';
import { PrivateLibraryCard } from '../library/PrivateLibraryCard';
import { AdjustView } from './AdjustView';
import { growthBackendEdition } from './dailyGrowthFeature';
import { dailyTexts, fill } from './dailyTexts';
import { DayProgressRing } from './DayProgressRing';
import { ExploreTaskView } from './ExploreTaskView';
import { ExpressionView } from './ExpressionView';
import { PlanList, type TaskView } from './PlanList';
import { PriorityFocusCard } from './PriorityFocusCard';
import { ReadingView } from './ReadingView';
import { RecordsView } from './RecordsView';
import { useGrowthScreen, useToday } from './useGrowthDay';
import { WeekStrip } from './WeekStrip';
import './sprint.css';

type SprintView = 'plan' | TaskView | 'adjust' | 'records';
type Status = { text: string; tone: 'ok' | 'error' } | null;

export default function SprintWorkspace() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const privacyBlur = useStudioSelector(selectPrivacyBlur);
  const multiTrack = useStudioSelector(selectMultiTrack);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  const locale = useStudioSelector(selectLocale);
  const t = dailyTexts(locale);

  const today = useToday();
  const [selected, setSelected] = useState(today);
  const [weekAnchor, setWeekAnchor] = useState(today);
  const [view, showView] = useState<SprintView>('plan');
  const [status, setStatus] = useState<Status>(null);
  const [busy, setBusy] = useState(false);

  // Past midnight with today selected, the selection moves to the new day.
  const lastToday = useRef(today);
  useEffect(() => {
    if (lastToday.current === today) return;
    if (selected === lastToday.current) {
      setSelected(today);
      setWeekAnchor(today);
    }
    lastToday.current = today;
  }, [today, selected]);

  const { day, week, plan, records, camps, saving } = useGrowthScreen(selected, weekAnchor, today);
  // A save's status line belongs to the view it was made in.
  const setView = (next: SprintView) => {
    showView(next);
    setStatus(null);
  };
  const axes = useStudioSelector((v) => {
    const trackId = selectActiveTrackId(v);
    const locale = selectLocale(v);
    return v.vault.select(`growthAxes:${trackId}:${locale}`, (core) =>
      valueOr(core.call('growthAxes', { trackId, locale }), { axes: [] as GrowthAxis[], priorityAxisId: null }).axes,
    );
  });

  const saveKey = `${isMac ? '⌘' : 'Ctrl+'}Enter`;
  const savedText = (syncedToCloud: boolean) => (syncedToCloud && growthBackendEdition(rt) ? t.savedCloud : t.savedLocal);
  const report = (result: { ok: true; syncedToCloud: boolean } | { ok: false; error: string }) => {
    setStatus(result.ok ? { text: savedText(result.syncedToCloud), tone: 'ok' } : { text: result.error || t.saveFailed, tone: 'error' });
    return result.ok;
  };

  if (!day || !week) {
    return (
      <div className="sprint sprint--empty">
        <Notice tone="info">{t.noTrack}</Notice>
      </div>
    );
  }

  const pickDay = (dateKey: string) => {
    setSelected(dateKey);
    setStatus(null);
    showView(dateKey === today ? 'plan' : 'records');
  };
  const axisId = day.focusAxis?.id;
  const history = day.mode === 'history';
  const waitingForPlan = day.mode === 'preparing' || day.mode === 'syncing';
  const shown: SprintView = history ? 'records' : view;

  const taskPlaceholder = (
    <div className="task-view task-view--waiting" role="status">
      <Spinner label={history ? t.historicalDate : t.syncingPlan} />
      <p>{history ? t.historicalDate : t.syncingPlan}</p>
    </div>
  );

  let main;
  if (shown === 'plan') {
    main = (
      <>
        {day.mode === 'preparing' && <Notice tone="info">{t.preparing}</Notice>}
        <PlanList
          day={day}
          camps={day.isToday ? camps : []}
          t={t}
          onOpen={setView}
          onOpenCamp={(campId) => rt.set({ activeTab: 'camps', activeCampId: campId })}
          onAdjust={() => setView('adjust')}
          onRecords={() => setView('records')}
        />
      </>
    );
  } else if (shown === 'reading') {
    main = waitingForPlan || !day.reading ? taskPlaceholder : (
      <ReadingView
        day={day}
        t={t}
        saving={saving}
        privacyBlur={privacyBlur}
        onChoose={async (choice) => {
          report(await ops.saveGrowthReadingChoice(day.dateKey, day.reading!.id, choice, axisId));
        }}
        onNext={() => setView('expression')}
      />
    );
  } else if (shown === 'expression') {
    main = waitingForPlan || !day.writing ? taskPlaceholder : (
      <ExpressionView
        day={day}
        t={t}
        saving={saving}
        privacyBlur={privacyBlur}
        saveKeyLabel={saveKey}
        onSave={async (text) => {
          report(await ops.saveGrowthWritingTask(day.dateKey, day.writing!.id, day.writing!.saveTitle, text, axisId));
        }}
      />
    );
  } else if (shown === 'explore') {
    main = <ExploreTaskView day={day} t={t} onGo={() => ops.setActiveTab('discover')} />;
  } else if (shown === 'adjust') {
    main = (
      <AdjustView
        day={day}
        axes={axes}
        t={t}
        busy={busy}
        onChoose={async (id) => {
          setBusy(true);
          const result = await ops.setPreferredGrowthAxisId(id);
          setBusy(false);
          setView('reading');
          setStatus(result.ok ? { text: t.focusUpdated, tone: 'ok' } : { text: result.error, tone: 'error' });
        }}
      />
    );
  } else {
    main = (
      <RecordsView
        day={day}
        records={records}
        t={t}
        saving={saving}
        privacyBlur={privacyBlur}
        onSaveNote={async (text) => report(await ops.saveDailyGrowthNote(day.dateKey, text))}
      />
    );
  }

  return (
    <div className="sprint">
      <header className="sprint__header">
        <h1 className="sprint__title">{t.workspaceTitle}</h1>
        {week.streakDays > 1 && (
          <span className="sprint__streak tabular">
            <Flame aria-hidden size={14} />
            {fill(t.streak, { n: week.streakDays })}
          </span>
        )}
      </header>
      <WeekStrip
        week={week}
        selected={selected}
        t={t}
        onSelect={pickDay}
        onWeek={(anchor) => setWeekAnchor(anchor || today)}
      />
      <div className="sprint__body">
        <aside className="sprint__summary">
          <DayProgressRing done={day.progress.done} total={day.progress.total} isToday={day.isToday} t={t} />
          {day.isToday && plan && <PriorityFocusCard plan={plan} t={t} />}
          {multiTrack && <PrivateLibraryCard />}
        </aside>
        <main className="sprint__main">
          {shown !== 'plan' && !history && (
            <Button variant="quiet" size="sm" icon={ArrowLeft} className="sprint__back" onPress={() => setView('plan')}>
              {t.back}
            </Button>
          )}
          {main}
          <p className={`sprint__status sprint__status--${status?.tone ?? 'ok'}`} role="status" aria-live="polite">
            {status?.text ?? ''}
          </p>
        </main>
      </div>
    </div>
  );
}
