// The check overview: the selected pillar and node on the left (switch
// area, the recommendation badge, the node's summary, the question count,
// the start buttons), every pillar on the right (core dimensions as cards,
// the rest as rows; "Completed" lists pillars with a checked node).
import { useMemo, useState } from 'react';
import { Button as AriaButton, Label, ListBox, ListBoxItem, Popover, Select, SelectValue } from 'react-aria-components';
import { studioCheckOverview, studioCheckStart, type CheckOverviewPillar, type GrowthMapModel } from '../../core/discover';
import { selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill } from '../../shell/texts';
import { valueOr } from '../../result';
import { Button, cx } from '../../ui';
import { selectVersionNow } from '../discover/discoverSelectors';

export function CheckOverview({ map, texts: t }: { map: GrowthMapModel | null; texts: Record<string, string> }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const locale = useStudioSelector(selectLocale);
  const now = useStudioSelector(selectVersionNow);
  const target = useStudioSelector(({ state }) => state.calibratingNodeId);
  const axis = useStudioSelector(({ state }) => state.calibratingAxisId);
  const overview = useMemo(
    () => valueOr(studioCheckOverview(rt.core, { calibratingNodeId: target, calibratingAxisId: axis, locale, now }), null),
    [rt.core, target, axis, locale, now],
  );
  const [pillarId, setPillarId] = useState<string | null>(null);
  const [nodeId, setNodeId] = useState<string | null>(null);
  const [showCompleted, setShowCompleted] = useState(false);
  if (!overview) return null;

  const pillar = overview.pillars.find((p) => p.id === (pillarId ?? overview.initialPillarId)) ?? overview.pillars[0];
  const selectedNodeId = nodeId ?? (pillarId ? pillar?.nextNodeId : overview.initialNodeId) ?? pillar?.nextNodeId ?? null;
  const node = map?.nodes.find((n) => n.id === selectedNodeId) ?? null;
  const selection = selectedNodeId
    ? valueOr(studioCheckStart(rt.core, { nodeId: selectedNodeId, locale, now }), null)?.questionIds.length ?? 0
    : 0;
  const leadPillar = overview.pillars.find((p) => p.id === overview.leadPillarId) ?? null;
  const noSwipes = (map?.illuminatedNodeCount ?? 0) === 0;
  const pickPillar = (p: CheckOverviewPillar) => {
    if (p.id === pillar?.id && p.nextNodeId) {
      ops.openNodeCheck(p.nextNodeId);
      return;
    }
    setPillarId(p.id);
    setNodeId(p.nextNodeId);
  };
  const listed = showCompleted ? overview.pillars.filter((p) => overview.completedPillarIds.includes(p.id)) : overview.pillars;
  const core = listed.filter((p) => p.isCore);
  const advanced = listed.filter((p) => !p.isCore);

  return (
    <div className="check-overview" data-testid="v3-quiz-overview">
      <section className="check-overview__main" aria-labelledby="check-pillar-title">
        <Select
          className="check-overview__switch"
          selectedKey={pillar?.id ?? null}
          onSelectionChange={(key) => {
            const p = overview.pillars.find((x) => x.id === key);
            if (p) {
              setPillarId(p.id);
              setNodeId(p.nextNodeId);
            }
          }}
        >
          <Label className="visually-hidden">{t.switchArea}</Label>
          <AriaButton className="ui-button ui-button--quiet ui-button--sm">
            {t.switchArea} <SelectValue />
          </AriaButton>
          <Popover className="ui-popover">
            <ListBox className="ui-listbox" items={overview.pillars}>
              {(p) => <ListBoxItem className="ui-listbox__item">{p.title}</ListBoxItem>}
            </ListBox>
          </Popover>
        </Select>
        <h2 id="check-pillar-title">{pillar?.title}</h2>
        {noSwipes ? (
          <span className="badge">{t.starter}</span>
        ) : leadPillar && leadPillar.id === pillar?.id ? (
          <span className="badge badge--ok">{t.matched}</span>
        ) : leadPillar ? (
          <Button size="sm" variant="quiet" onPress={() => pickPillar(leadPillar)}>
            {fill(t.recommended, { title: leadPillar.shortTitle })}
          </Button>
        ) : null}
        {node && <h3 className="check-overview__node">{node.title}</h3>}
        {node && <p>{node.summary}</p>}
        <p className="tabular check-overview__meta">
          {Math.max(3, selection)} {t.questions} ·{' '}
          {pillar && pillar.checked > 0 ? fill(t.checkedOf, { a: pillar.checked, b: pillar.total }) : t.aboutMinute}
        </p>
        <div className="check-overview__chips" role="group" aria-label={pillar?.title}>
          {map?.nodes
            .filter((n) => n.pillarId === pillar?.id && !n.isMuted)
            .map((n) => (
              <button
                key={n.id}
                type="button"
                className={cx('chip', n.id === selectedNodeId && 'chip--on', n.judgmentScore !== null && 'chip--done')}
                aria-pressed={n.id === selectedNodeId}
                onClick={() => setNodeId(n.id)}
              >
                {n.title}
              </button>
            ))}
        </div>
        <div className="check-overview__actions">
          <Button variant="primary" isDisabled={!selectedNodeId} onPress={() => selectedNodeId && ops.openNodeCheck(selectedNodeId)}>
            {node?.judgmentScore != null ? t.restart : t.start}
          </Button>
          {map?.nextStepLead && (
            <Button variant="secondary" onPress={() => ops.openNodeCheck(map.nextStepLead!.nodeId, 'diagnostic')}>
              {t.quick3}
            </Button>
          )}
        </div>
      </section>
      <section className="check-overview__pillars" aria-label={t.coreDims}>
        <div className="check-overview__toggle" role="group">
          <button type="button" className={cx('chip', !showCompleted && 'chip--on')} aria-pressed={!showCompleted} onClick={() => setShowCompleted(false)}>
            {t.recommendedTab}
          </button>
          <button type="button" className={cx('chip', showCompleted && 'chip--on')} aria-pressed={showCompleted} onClick={() => setShowCompleted(true)}>
            {fill(t.completedTab, { n: overview.completedPillarIds.length })}
          </button>
        </div>
        {core.length > 0 && <h3>{t.coreDims}</h3>}
        <div className="pillar-cards">
          {core.map((p) => (
            <button
              key={p.id}
              type="button"
              className={cx('pillar-card', p.id === pillar?.id && 'pillar-card--on')}
              aria-pressed={p.id === pillar?.id}
              onClick={() => pickPillar(p)}
            >
              <strong>{p.title}</strong>
              <span className="tabular">{fill(t.checkedOf, { a: p.checked, b: p.total })}</span>
            </button>
          ))}
        </div>
        {advanced.length > 0 && <h3>{t.advancedDims}</h3>}
        <ul className="pillar-rows">
          {advanced.map((p) => (
            <li key={p.id}>
              <button type="button" className={cx('pillar-row', p.id === pillar?.id && 'pillar-row--on')} aria-pressed={p.id === pillar?.id} onClick={() => pickPillar(p)}>
                <span>{p.title}</span>
                <span className="tabular">{fill(t.checkedOf, { a: p.checked, b: p.total })}</span>
              </button>
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
