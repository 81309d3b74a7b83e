// The act-complete card: badge, heading, the insight line, pills of lit
// topics, the role picker (until roles are confirmed or it is skipped for
// this act) and the calls to action.
import { useMemo, useState } from 'react';
import { actCompleteCard, type ExploreFeed, type GrowthMapModel } from '../../core/discover';
import { Button, cx } from '../../ui';
import { valueOr } from '../../result';
import { selectActiveTrackId, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { useTexts } from '../../shell/texts';
import { selectActiveRoles, selectOfferedRoles, selectRolesConfirmed } from '../discover/discoverSelectors';
import { exploreTexts } from './exploreTexts';

export function ActComplete({ feed, map }: { feed: ExploreFeed; map: GrowthMapModel | null }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(exploreTexts);
  const locale = useStudioSelector(selectLocale);
  const trackId = useStudioSelector(selectActiveTrackId);
  const act = useStudioSelector(({ state }) => state.features.discover.act);
  const rolesConfirmed = useStudioSelector(selectRolesConfirmed);
  const offered = useStudioSelector(selectOfferedRoles);
  const activeRoles = useStudioSelector(selectActiveRoles);
  const [chosen, setChosen] = useState<string[]>(() => activeRoles.filter((r) => offered.some((o) => o.id === r)));

  const records = act.key === feed.actKey ? act.records : [];
  const card = useMemo(
    () =>
      valueOr(
        actCompleteCard(rt.core, {
          actKind: feed.actKind,
          actNumber: feed.actNumber,
          actKey: feed.actKey,
          trackId,
          locale,
          illuminatedCount: map?.illuminatedNodeCount ?? 0,
          litNodeTitles: (map?.nodes ?? []).filter((n) => n.feelScore !== null || n.judgmentScore !== null).map((n) => n.title),
          records,
          insight: act.key === feed.actKey ? act.insight : null,
          rolesConfirmed,
          requiresRoleCapsule: feed.requiresRoleCapsule,
          rolePickerSkipped: act.key === feed.actKey && act.rolePickerSkipped,
        }),
        null,
      ),
    [rt.core, feed, map, trackId, locale, records, act, rolesConfirmed],
  );
  if (!card) return null;
  const lead = map?.nextStepLead ?? null;
  const toggle = (id: string) => setChosen((c) => (c.includes(id) ? c.filter((x) => x !== id) : [...c, id]));

  return (
    <section className="act-complete" data-testid="explore-mirror-reveal-card" aria-labelledby="act-complete-heading">
      <p className="act-complete__badge">
        {card.badge}
        {card.insight.aiContentLabel && <span className="act-complete__ai">{card.insight.aiContentLabel}</span>}
      </p>
      <h2 id="act-complete-heading" className="act-complete__heading">
        {card.heading}
      </h2>
      <p className="act-complete__insight">{card.insight.text}</p>
      {card.pills.length > 0 && (
        <ul className="act-complete__pills">
          {card.pills.map((p) => (
            <li key={p}>{p}</li>
          ))}
        </ul>
      )}
      {card.showRolePicker && (
        <div className="role-picker">
          <div className="role-picker__top">
            <strong>{t.fiveDone}</strong>
            <button type="button" className="link-button" onClick={() => ops.skipRolePicker()}>
              {t.skip}
            </button>
          </div>
          <p id="role-picker-prompt">{card.rolePrompt}</p>
          <div className="role-picker__chips" role="group" aria-labelledby="role-picker-prompt">
            {offered.map((role) => (
              <button
                key={role.id}
                type="button"
                className={cx('chip', chosen.includes(role.id) && 'chip--on')}
                aria-pressed={chosen.includes(role.id)}
                onClick={() => toggle(role.id)}
              >
                {role.label}
              </button>
            ))}
          </div>
          <Button variant="secondary" onPress={() => ops.confirmRoles(chosen)}>
            {t.continue}
          </Button>
        </div>
      )}
      <div className="act-complete__actions">
        {lead && (
          <Button variant="primary" onPress={() => ops.openNodeCheck(lead.nodeId, 'diagnostic')}>
            {t.oneMinCheck}
          </Button>
        )}
        <Button variant="secondary" onPress={() => ops.setDiscoverTab('map')}>
          {t.viewMap}
        </Button>
      </div>
      <Button variant="quiet" className="act-complete__next" onPress={() => ops.advanceExploreAct()}>
        {t.nextSet}
      </Button>
    </section>
  );
}
