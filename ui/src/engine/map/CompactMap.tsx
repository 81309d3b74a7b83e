// The compact growth map beside the explore cards: title, status line,
// legend, privacy blur, the rose and a strip for the selected pillar (or the
// overview hint with the next step).
import { Eye, EyeOff, Maximize2 } from 'lucide-react';
import { memo, useState } from 'react';
import type { GrowthMapModel, RoseSector } from '../../core/discover';
import { selectActiveTrackId, selectChinese, selectCopy, selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, cx, IconButton } from '../../ui';
import { GrowthRose } from './GrowthRose';
import { leadLabel, runLead } from './leadActions';
import { MapDataList } from './MapDataList';
import { mapTexts } from './mapTexts';
import './map.css';

export function useMapTitle(compact: boolean): string {
  const t = useTexts(mapTexts);
  const copy = useStudioSelector(selectCopy);
  const chinese = useStudioSelector(selectChinese);
  const communication = useStudioSelector(selectActiveTrackId) === 'communication';
  if (!chinese) return compact ? copy.radarPanelTitle : t.commTitle;
  return communication ? t.commTitle : t.otherTitle;
}

// Memoised: an answer re-renders the card at once and this map only when its model moves.
export const CompactMap = memo(function CompactMap({ map }: { map: GrowthMapModel | null }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(mapTexts);
  const copy = useStudioSelector(selectCopy);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const title = useMapTitle(true);
  const [selected, setSelected] = useState<string | null>(null);
  if (!map) return null;
  const pillar = map.pillars.find((p) => p.id === selected) ?? null;
  const lead = map.nextStepLead;
  const sectorLabel = (s: RoseSector) => {
    const p = map.pillars.find((x) => x.id === s.pillarId);
    return p ? `${p.title}, ${fill(t.litOf, { a: p.exploredCount, b: p.totalCount })}` : s.label;
  };
  return (
    <aside className="compact-map" data-testid="v3-growth-map-compact" aria-labelledby="compact-map-title">
      <header className="compact-map__head">
        <h2 id="compact-map-title">{title}</h2>
        <div className="compact-map__tools">
          <IconButton
            label={blurred ? t.privacyOn : t.privacyOff}
            icon={blurred ? EyeOff : Eye}
            onPress={() => ops.togglePrivacyBlur()}
          />
          <IconButton label={t.openFull} icon={Maximize2} onPress={() => ops.setDiscoverTab('map', selected)} />
        </div>
      </header>
      <p className="map-status">{map.statusLine}</p>
      <ul className="map-legend" aria-hidden>
        <li className="map-legend__feel">{copy.radarSubjectiveLegend}</li>
        <li className="map-legend__judgment">{copy.radarObjectiveLegend}</li>
      </ul>
      <div className={cx(blurred && 'privacy-blur')}>
        <GrowthRose
          rose={map.rose}
          selectedPillarId={selected}
          onSelect={setSelected}
          comparing={false}
          label={t.roseLabel}
          sectorLabel={sectorLabel}
        />
      </div>
      <MapDataList map={map} texts={t} />
      <div className="compact-map__strip" aria-live="polite">
        {pillar ? (
          <>
            <p className="compact-map__strip-title">
              <strong>{pillar.title}</strong> <span className="tabular">{fill(t.litOf, { a: pillar.exploredCount, b: pillar.totalCount })}</span>
            </p>
            <p className="compact-map__strip-body">{pillar.copy.shortSummary || pillar.summary}</p>
            <Button variant="quiet" size="sm" onPress={() => ops.setDiscoverTab('map', pillar.id)}>
              {pillar.copy.exploreCtaLabel}
            </Button>
          </>
        ) : (
          <>
            <p className="compact-map__strip-body">{map.overviewCard.hint}</p>
            {lead && (
              <Button variant="secondary" size="sm" onPress={() => runLead(rt, lead)}>
                {lead.primaryCtaKind === 'daily_micro_practice'
                  ? t.microPractice
                  : `${leadLabel(lead, copy.calibrateAxisBtn, t.microPracticeShort)} →`}
              </Button>
            )}
          </>
        )}
      </div>
    </aside>
  );
});
