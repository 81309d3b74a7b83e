// One scenario of the pillar deep dive: badges, summary, actions, its bar,
// the watershed trap and, opened by its title or the evidence button, the
// drawer with the evidence text and the self-calibration actions.
import { FileText, Sprout } from 'lucide-react';
import type { MapNode } from '../../core/discover';
import type { CopyTable } from '../../core/copy';
import { useStudioOperations, useStudioRuntime } from '../../shell/store/StudioProvider';
import { fill } from '../../shell/texts';
import { Button, cx } from '../../ui';
import { FeelJudgmentBar } from './FeelJudgmentBar';
import { openMicroPractice } from './leadActions';

export interface NodeRowProps {
  node: MapNode;
  number: number;
  open: boolean;
  onToggle(): void;
  blurred: boolean;
  texts: Record<string, string>;
  copy: CopyTable;
}

export function NodeRow({ node, number, open, onToggle, blurred, texts: t, copy }: NodeRowProps) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const drawerId = `node-drawer-${node.id}`;
  const artifacts = node.shippedArtifacts.length;
  return (
    <li className="node-row">
      <div className="node-row__head">
        <span className="node-row__number tabular">{String(number).padStart(2, '0')}</span>
        <button type="button" className="node-row__title" aria-expanded={open} aria-controls={drawerId} onClick={onToggle}>
          {node.title}
        </button>
        {node.contrastBridge === 'high_leverage_gap' && <span className="badge badge--warn">{t.priority}</span>}
        {node.contrastBridge === 'strength_above_feel' && <span className="badge badge--ok">
            <Sprout aria-hidden size={12} className="inline-icon" />
            {t.strength}
          </span>}
        {node.fogCell === 'mastered' && <span className="badge badge--ok">{t.mastered}</span>}
      </div>
      <p className="node-row__summary">{node.summary}</p>
      <div className="node-row__actions">
        <Button size="sm" variant="quiet" onPress={() => openMicroPractice(rt, node.id)}>
          {t.microPracticeBtn}
        </Button>
        <Button size="sm" variant="secondary" onPress={() => ops.openNodeCheck(node.id, 'diagnostic')}>
          {node.judgmentScore !== null ? copy.recalibrateAxisBtn : copy.calibrateAxisBtn}
        </Button>
        <Button size="sm" variant="quiet" aria-expanded={open} aria-controls={drawerId} onPress={onToggle}>
          {open ? (
            t.hide
          ) : artifacts > 0 ? (
            <>
              <FileText aria-hidden size={14} className="inline-icon" />
              {fill(t.evidenceArtifacts, { n: artifacts })}
            </>
          ) : (
            t.evidence
          )}
        </Button>
      </div>
      <div className={cx(blurred && 'privacy-blur')}>
        <FeelJudgmentBar bar={node.bar} texts={t} />
      </div>
      {!blurred && node.topWatershedTrapLabel && (
        <p className="node-row__watershed">
          <span aria-hidden>⚡ </span>
          {t.watershed}
          {node.topWatershedTrapLabel}
        </p>
      )}
      {node.realityWinsCount > 0 && <p className="node-row__wins">{fill(t.realProgress, { n: node.realityWinsCount })}</p>}
      {node.mountedPrograms.length === 0 && (
        <div className="node-row__vote">
          <span>{t.freePractice}</span>
          <Button size="sm" variant="quiet" isDisabled={node.campWantedVoted} onPress={() => ops.voteNodeCampWanted(node.id)}>
            {fill(node.campWantedVoted ? t.voted : t.vote, { n: node.communityWantCount })}
          </Button>
        </div>
      )}
      {open && (
        <section id={drawerId} className={cx('node-drawer', blurred && 'privacy-blur')} data-testid="node-inspection-drawer" aria-label={t.drawerTitle}>
          <h4>{t.drawerTitle}</h4>
          <p>{node.scrutabilitySummary}</p>
          <div className="node-drawer__actions">
            <Button size="sm" variant="secondary" onPress={() => ops.setNodeExposure(node.id, 0.92)}>
              {t.highExposure}
            </Button>
            <Button size="sm" variant="quiet" onPress={() => ops.setNodeExposure(node.id, 0.05)}>
              {t.muteTopic}
            </Button>
            <Button size="sm" variant="secondary" onPress={() => ops.openNodeCheck(node.id, 'recalibration')}>
              {t.recalibrate}
            </Button>
          </div>
          {node.shippedArtifacts.slice(0, 2).map((a) => (
            <div key={a.id} className="node-drawer__artifact">
              <h5>{t.beforeAfter}</h5>
              <p className="node-drawer__before">{a.initialDraft ?? a.content}</p>
              <p className="node-drawer__after">{a.content}</p>
              {a.coachLetter && <p className="node-drawer__letter">{a.coachLetter}</p>}
            </div>
          ))}
        </section>
      )}
    </li>
  );
}
