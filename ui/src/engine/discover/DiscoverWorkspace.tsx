// The discover workspace: its header (signals, lit topics, checks, the
// matched camp), the three tabs (arrow keys move between them) and the open
// tab. The map tab is ringed briefly after each recorded answer.
import { memo } from 'react';
import type { CampSummary } from '../../core/discover';
import { selectCopy, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { useTexts } from '../../shell/texts';
import { Button, cx, Tab, TabList, TabPanel, Tabs } from '../../ui';
import { CheckTab } from '../check/CheckTab';
import { ExploreTab } from '../explore/ExploreTab';
import { useReducedMotion } from '../explore/useReducedMotion';
import { openCamp } from '../map/leadActions';
import { GrowthMapTab } from '../map/GrowthMapTab';
import type { DiscoverTab } from './discoverFeature';
import { selectExploreFeed } from './discoverSelectors';
import { useDeferredGrowthMap } from './useDeferredGrowthMap';
import { discoverTexts, inLocale, tabNames } from './discoverTexts';
import './discover.css';

// The matched camp follows the map, a frame after an answer: it does not
// render again with the header's counts.
const MatchedCampButton = memo(function MatchedCampButton({ camp }: { camp: CampSummary }) {
  const rt = useStudioRuntime();
  const t = useTexts(discoverTexts);
  return (
    <Button variant="quiet" size="sm" className="discover-header__camp" onPress={() => openCamp(rt, camp.id)}>
      <span className="discover-header__camp-label">{t.matchedCamp}</span>
      <span>{camp.title}</span>
      {camp.finalDeliverable && <span className="discover-header__camp-deliverable">{camp.finalDeliverable}</span>}
    </Button>
  );
});

function WorkspaceHeader() {
  const t = useTexts(discoverTexts);
  const feed = useStudioSelector(selectExploreFeed);
  const map = useDeferredGrowthMap();
  if (!feed) return null;
  const h = feed.header;
  const camp = map?.matchedCamp ?? null;
  return (
    <header className="discover-header">
      <dl className="discover-header__stats">
        <div>
          <dt>{t.signals}</dt>
          <dd className="tabular">
            {h.answeredCount}/{h.deckSize}
          </dd>
        </div>
        <div>
          <dt>{t.topicsLit}</dt>
          <dd className="tabular">
            {h.litCount}/{h.activeCount}
          </dd>
        </div>
        <div>
          <dt>{t.checked}</dt>
          <dd className="tabular">
            {h.checkedCount}/{h.activeCount}
          </dd>
        </div>
      </dl>
      {camp && <MatchedCampButton camp={camp} />}
    </header>
  );
}

// The map tab's brief ring after each recorded answer: a CSS animation that
// restarts with the answer count, so an answer re-renders this mark only. The
// mark stays and switches between two like animations to restart: a new one
// would need a new compositing layer, and making one repaints the whole
// workspace in WebKitGTK in the frame that shows the next card.
function AnswerRing() {
  const pulse = useStudioSelector(({ state }) => state.features.discover.answerPulse);
  const reducedMotion = useReducedMotion();
  if (reducedMotion) return null;
  const run = pulse === 0 ? null : pulse % 2 ? 'discover__tab-ring--odd' : 'discover__tab-ring--even';
  return <span className={cx('discover__tab-ring', run)} aria-hidden />;
}

export default function DiscoverWorkspace() {
  const ops = useStudioOperations();
  const t = useTexts(discoverTexts);
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const tab = useStudioSelector(({ state }) => state.features.discover.tab);
  // Whether there is a feed at all: the tabs do not re-render with each answer.
  const hasFeed = useStudioSelector((view) => selectExploreFeed(view) !== null);

  // The workspace is named by the rail; its heading is for screen readers.
  const title = <h1 className="visually-hidden">{copy.navDiscover}</h1>;
  if (!hasFeed)
    return (
      <>
        {title}
        <p className="discover-empty">{t.noTrack}</p>
      </>
    );
  return (
    <div className="discover">
      {title}
      <WorkspaceHeader />
      <Tabs className="discover__tabs" selectedKey={tab} onSelectionChange={(key) => ops.setDiscoverTab(key as DiscoverTab)}>
        <TabList aria-label={t.tabs} className="discover__tablist">
          <Tab id="explore">{inLocale(tabNames.explore, locale)}</Tab>
          <Tab id="map" className="discover__tab--map">
            {inLocale(tabNames.map, locale)}
            <AnswerRing />
          </Tab>
          <Tab id="check">{inLocale(tabNames.check, locale)}</Tab>
        </TabList>
        <TabPanel id="explore" className="discover__panel">
          <ExploreTab />
        </TabPanel>
        <TabPanel id="map" className="discover__panel">
          <GrowthMapTab />
        </TabPanel>
        <TabPanel id="check" className="discover__panel">
          <CheckTab />
        </TabPanel>
      </Tabs>
    </div>
  );
}
