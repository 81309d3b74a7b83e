// The check tab: the overview, or the runner of the current check with its
// re-anchor step and result review.
import { useStudioSelector } from '../../shell/store/StudioProvider';
import { useTexts } from '../../shell/texts';
import { selectGrowthMap } from '../discover/discoverSelectors';
import { CheckOverview } from './CheckOverview';
import { CheckReview } from './CheckReview';
import { CheckRunner } from './CheckRunner';
import { checkTexts } from './checkTexts';
import { Reanchor } from './Reanchor';
import { useCheckSession } from './useCheckSession';
import './check.css';

export function CheckTab() {
  const t = useTexts(checkTexts);
  const map = useStudioSelector(selectGrowthMap);
  const run = useCheckSession(t.saveFailed);
  const session = run.session;
  const node = map?.nodes.find((n) => n.id === session?.nodeId) ?? null;
  const pillar = map?.pillars.find((p) => p.id === node?.pillarId) ?? null;

  if (!session || session.stage === 'overview') return <CheckOverview map={map} texts={t} />;
  if (session.stage === 'result') return <CheckReview session={session} map={map} texts={t} onOverview={run.leave} />;
  if (session.stage === 'reanchor') return <Reanchor run={run} session={session} nodeTitle={node?.title ?? ''} texts={t} />;
  const question = run.questions[session.index];
  if (!question) return <CheckOverview map={map} texts={t} />;
  const header = `${pillar?.title ?? ''} · ${node?.title ?? ''}${session.scene === 'camp_retest' ? t.retestSuffix : ''}`;
  return <CheckRunner run={run} session={session} question={question} header={header} texts={t} />;
}
