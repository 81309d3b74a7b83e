// The full two-level growth map: the next step and the map's toggles on
// top; the rose, its overview card and the style and concern cards on the
// left; the deep dive of one pillar (its meaning, its bar and every
// scenario) on the right.
import { useEffect, useRef, useState } from 'react';
import { TooltipTrigger, Tooltip } from 'react-aria-components';
import { activeCatalogue } from '../../camps/campsRuntime';
import { CampWall } from '../../camps/progress/CampWall';
import type { GrowthMapModel, RoseSector } from '../../core/discover';
import { selectCopy, selectLocale, selectPrivacyBlur, shortcutText } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, cx } from '../../ui';
import { selectBookTocView, selectGrowthMap } from '../discover/discoverSelectors';
import { libraryTexts } from '../library/libraryTexts';
import { SourceImportDialog } from '../library/SourceImportDialog';
import { BookToc, MapViewSwitch, type MapViewKind } from './BookToc';
import { useReducedMotion } from '../explore/useReducedMotion';
import { useMapTitle } from './CompactMap';
import { FeelJudgmentBar } from './FeelJudgmentBar';
import { GrowthRose } from './GrowthRose';
import { leadLabel, runLead } from './leadActions';
import { MapDataList } from './MapDataList';
import { mapTexts } from './mapTexts';
import { NodeRow } from './NodeRow';
import { RoleSettings } from './RoleSettings';
import { InsightCards } from './InsightCards';
import { RelatedCamps } from './RelatedCamps';
import './map.css';

export function GrowthMapTab() {
  const map = useStudioSelector(selectGrowthMap);
  const initialPillar = useStudioSelector(({ state }) => state.features.discover.mapPillarId);
  if (!map) return null;
  // A pillar opened from outside resets the view's own state.
  return <GrowthMapView key={initialPillar ?? ''} map={map} initialPillar={initialPillar} />;
}

function GrowthMapView({ map, initialPillar }: { map: GrowthMapModel; initialPillar: string | null }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(mapTexts);
  const copy = useStudioSelector(selectCopy);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const compareId = useStudioSelector(({ state }) => state.compareSnapshotId);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  // The wall stays away on a track without camps; re-read when the vault moves (the active track lives there).
  const hasCamps = useStudioSelector(({ state }) => state.vault.version >= 0 && activeCatalogue(rt).length > 0);
  const title = useMapTitle(false);
  const [selected, setSelected] = useState<string | null>(initialPillar);
  const [openNode, setOpenNode] = useState<string | null>(null);
  const [mutedOpen, setMutedOpen] = useState(false);
  const [mapView, setMapView] = useState<MapViewKind>('pillar');
  const [importing, setImporting] = useState(false);
  const book = useStudioSelector(selectBookTocView);
  const library = libraryTexts(useStudioSelector(selectLocale));
  const showBook = book.available && mapView === 'book';
  useEffect(() => setOpenNode(null), [selected]);

  const lead = map.nextStepLead;
  const divePillar =
    map.pillars.find((p) => p.id === selected) ?? map.pillars.find((p) => p.id === lead?.pillarId) ?? map.pillars[0] ?? null;
  const selectedPillar = map.pillars.find((p) => p.id === selected) ?? null;
  const pillarNodes = map.nodes.filter((n) => n.pillarId === divePillar?.id);
  const active = pillarNodes.filter((n) => !n.isMuted);
  const muted = pillarNodes.filter((n) => n.isMuted);
  const comparing = compareId !== null;
  const shortcut = shortcutText(rt.core, 'h', isMac, true);
  const dive = useRef<HTMLElement>(null);
  const reducedMotion = useReducedMotion();
  // The deep dive beside the rose already shows the selected pillar: bring it into view.
  const showDive = () => {
    dive.current?.scrollIntoView({ block: 'start', behavior: reducedMotion ? 'auto' : 'smooth' });
    dive.current?.focus({ preventScroll: true });
  };
  const sectorLabel = (s: RoseSector) => {
    const p = map.pillars.find((x) => x.id === s.pillarId);
    return p ? `${p.title}, ${fill(t.litOf, { a: p.exploredCount, b: p.totalCount })}` : s.label;
  };

  return (
    <div className="growth-map" data-testid="v3-two-level-growth-map">
      <header className="growth-map__top">
        {lead && map.illuminatedNodeCount > 0 ? (
          <div className={cx('growth-map__lead', blurred && 'privacy-blur privacy-blur--text')}>
            <p className="growth-map__eyebrow">{t.suggested}</p>
            <p className="growth-map__lead-title">{lead.nodeTitle}</p>
            <p className="growth-map__lead-reason">{lead.reason}</p>
            <Button variant="primary" size="sm" onPress={() => runLead(rt, lead)}>
              {leadLabel(lead, copy.calibrateAxisBtn, t.microPracticeShort)}
            </Button>
          </div>
        ) : (
          <p className="growth-map__lead-title">{map.overviewCard.title}</p>
        )}
        <div className="growth-map__toggles">
          <RoleSettings texts={t} />
          <CompareToggle
            comparing={comparing}
            snapshotCount={map.snapshots.length}
            texts={t}
            onToggle={() => ops.setCompareSnapshotId(comparing ? null : (map.snapshots[0]?.id ?? null))}
          />
          <Button size="sm" variant="quiet" aria-pressed={blurred} onPress={() => ops.togglePrivacyBlur()}>
            {fill(blurred ? t.privacyLocked : t.privacy, { key: shortcut })}
          </Button>
        </div>
      </header>

      {book.available && (
        <MapViewSwitch view={mapView} onChange={setMapView} onImport={() => setImporting(true)} texts={t} library={library} />
      )}
      {importing && <SourceImportDialog isOpen onOpenChange={setImporting} />}

      {showBook ? (
        <BookToc book={book} texts={t} library={library} blurred={blurred} />
      ) : (
        <div className="growth-map__columns">
          <section className="growth-map__left" aria-labelledby="growth-map-title">
            <h2 id="growth-map-title">{title}</h2>
            <p className="map-status">{map.statusLine}</p>
            <ul className="map-legend" aria-hidden>
              <li className="map-legend__feel">{t.feel}</li>
              <li className="map-legend__judgment">{t.quickCheck}</li>
              <li className="map-legend__outer">{t.outerLegend}</li>
            </ul>
            <div className={cx(blurred && 'privacy-blur')}>
              <GrowthRose
                rose={map.rose}
                selectedPillarId={selected}
                onSelect={setSelected}
                comparing={comparing}
                label={t.roseLabel}
                sectorLabel={sectorLabel}
              />
            </div>
            <MapDataList map={map} texts={t} />
            <div className="overview-card" data-testid="l1-rose-overview-card">
              {selectedPillar ? (
                <>
                  <h3>
                    {selectedPillar.title}{' '}
                    <span className="tabular">{fill(t.litOf, { a: selectedPillar.exploredCount, b: selectedPillar.totalCount })}</span>
                  </h3>
                  <div className={cx(blurred && 'privacy-blur')}>
                    <FeelJudgmentBar bar={selectedPillar.bar} texts={t} />
                  </div>
                  <p>{selectedPillar.copy.shortSummary || selectedPillar.summary}</p>
                  <div className="overview-card__actions">
                    <Button variant="quiet" size="sm" onPress={showDive}>
                      {t.viewAll}
                    </Button>
                    {selectedPillar.copy.exploreCtaLabel && (
                      <Button variant="quiet" size="sm" onPress={showDive}>
                        {selectedPillar.copy.exploreCtaLabel}
                      </Button>
                    )}
                  </div>
                </>
              ) : (
                <>
                  <h3>{map.overviewCard.title}</h3>
                  {(map.illuminatedNodeCount > 0 || map.calibratedNodeCount > 0) && (
                    <p className="tabular">
                      {fill(t.countsLit, { a: map.illuminatedNodeCount, b: map.totalActiveNodeCount, c: map.calibratedNodeCount })}
                    </p>
                  )}
                  <p>{map.overviewCard.body}</p>
                  <p className="overview-card__hint">{map.overviewCard.hint}</p>
                  {map.illuminatedNodeCount === 0 && (
                    <Button variant="quiet" size="sm" onPress={() => ops.setDiscoverTab('explore')}>
                      {t.exploreFew}
                    </Button>
                  )}
                </>
              )}
            </div>
            {hasCamps && (
              <div className={cx(blurred && 'privacy-blur')} data-testid="desktop-camp-sunburst-wall">
                <CampWall leadProgramSlug={lead?.primaryProgramSlug ?? undefined} />
              </div>
            )}
            <InsightCards map={map} blurred={blurred} texts={t} />
          </section>

          {divePillar && (
            <section className="growth-map__dive" aria-labelledby="pillar-dive-title" ref={dive} tabIndex={-1}>
              <h2 id="pillar-dive-title">{divePillar.title}</h2>
              <div className="pillar-meaning">
                <p>{divePillar.copy.overview || divePillar.summary}</p>
                {divePillar.copy.happinessAndSuccessImpact.length > 0 && (
                  <>
                    <h3>{divePillar.copy.impactHeading}</h3>
                    <ul>
                      {divePillar.copy.happinessAndSuccessImpact.map((item) => (
                        <li key={item.title}>
                          <strong>{item.title}</strong> {item.detail}
                        </li>
                      ))}
                    </ul>
                  </>
                )}
              </div>
              <h3>{t.pillarProgress}</h3>
              <div className={cx(blurred && 'privacy-blur')}>
                <FeelJudgmentBar bar={divePillar.bar} texts={t} />
              </div>
              <h3>{fill(t.scenarios, { n: active.length })}</h3>
              <ol className="node-rows">
                {active.map((node, i) => (
                  <NodeRow
                    key={node.id}
                    node={node}
                    number={i + 1}
                    open={openNode === node.id}
                    onToggle={() => setOpenNode((o) => (o === node.id ? null : node.id))}
                    blurred={blurred}
                    texts={t}
                    copy={copy}
                  />
                ))}
              </ol>
              <RelatedCamps nodes={active} texts={t} />
              {muted.length > 0 && (
                <div className="muted-nodes">
                  <button type="button" className="link-button" aria-expanded={mutedOpen} onClick={() => setMutedOpen((o) => !o)}>
                    {fill(t.mutedRow, { n: muted.length })}
                  </button>
                  {mutedOpen && (
                    <ul>
                      {muted.map((n) => (
                        <li key={n.id}>
                          {n.title}{' '}
                          <Button size="sm" variant="quiet" onPress={() => ops.setNodeExposure(n.id, 0.85)}>
                            {t.unmute}
                          </Button>
                        </li>
                      ))}
                    </ul>
                  )}
                </div>
              )}
            </section>
          )}
        </div>
      )}
    </div>
  );
}

// "Today vs Pre-Camp". Without snapshots it cannot be switched on; it stays
// focusable (aria-disabled) so that hovering or tabbing to it shows why.
function CompareToggle({
  comparing,
  snapshotCount,
  texts: t,
  onToggle,
}: {
  comparing: boolean;
  snapshotCount: number;
  texts: Record<keyof typeof mapTexts, string>;
  onToggle: () => void;
}) {
  const label = `${comparing ? t.comparing : t.compare} (${snapshotCount})`;
  if (snapshotCount > 0) {
    return (
      <Button size="sm" variant={comparing ? 'primary' : 'quiet'} aria-pressed={comparing} onPress={onToggle}>
        {label}
      </Button>
    );
  }
  return (
    <TooltipTrigger delay={300} closeDelay={0}>
      <Button size="sm" variant="quiet" aria-pressed={false} aria-disabled className="compare-toggle--unavailable">
        {label}
      </Button>
      <Tooltip className="ui-tooltip" offset={6}>
        {t.compareDisabled}
      </Tooltip>
    </TooltipTrigger>
  );
}
