// Where the map's calls to action lead: a node check, a bootcamp's
// workbench or today's micro-practice. The bootcamp and daily-growth
// workspaces own the last two; until their operations are registered the
// map opens their workspace.
import type { NextStepLead } from '../../core/discover';
import type { StudioRuntime } from '../../shell/store/feature';

type Optional = Partial<Record<'openBootcampWorkbench' | 'openDailyMicroPractice', (id: string) => unknown>>;

export function openCamp(rt: StudioRuntime, campId: string) {
  const ops = rt.ops as Optional;
  if (ops.openBootcampWorkbench) ops.openBootcampWorkbench(campId);
  else rt.set({ activeCampId: campId, activeTab: 'camps' });
}

export function openMicroPractice(rt: StudioRuntime, nodeId: string) {
  const ops = rt.ops as Optional;
  if (ops.openDailyMicroPractice) ops.openDailyMicroPractice(nodeId);
  else rt.set({ activeTab: 'sprint' });
}

export function runLead(rt: StudioRuntime, lead: NextStepLead) {
  if (lead.primaryCtaKind === 'daily_micro_practice') openMicroPractice(rt, lead.nodeId);
  else if (lead.primaryCtaKind === 'open_bootcamp' && lead.primaryProgramSlug) openCamp(rt, lead.primaryProgramSlug);
  else rt.ops.openNodeCheck(lead.nodeId, 'diagnostic');
}

/** The lead's one action label: the check button, the program's title, or micro-practice. */
export function leadLabel(lead: NextStepLead, checkLabel: string, microLabel: string): string {
  if (lead.primaryCtaKind === 'daily_micro_practice') return microLabel;
  if (lead.primaryCtaKind === 'open_bootcamp' && lead.primaryProgramTitle) return lead.primaryProgramTitle;
  return checkLabel;
}
