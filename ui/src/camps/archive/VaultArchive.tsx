// The vault's archive of works and camps: the artifacts tab, the enrolled
// camps tab and the orders tab (whose content belongs to the storefront).
import { useState } from 'react';
import { useStudioOperations, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Tab, TabList, TabPanel, Tabs } from '../../ui';
import { EnrolledCamps } from '../progress/EnrolledCamps';
import { OrdersSection } from '../store/OrdersSection';
import { useSignedIn } from '../useCampViews';
import { archiveTexts } from './archiveTexts';
import { WorksArchive } from './WorksArchive';

export function VaultArchive({ initialTab = 'artifacts' }: { initialTab?: 'artifacts' | 'enrolled' | 'orders' }) {
  const t = useTexts(archiveTexts);
  const ops = useStudioOperations();
  const signedIn = useSignedIn();
  const [count, setCount] = useState(0);
  const enrolled = useStudioSelector(({ vault }) => ((vault.value('enrolledCampIds') ?? []) as string[]).length);
  return (
    <div className="archive">
      <header className="archive__header">
        <p className="archive__eyebrow">{t.eyebrow}</p>
        <h1 className="archive__title">{t.title}</h1>
        {!signedIn && <p className="archive__eyebrow">{t.syncHint}</p>}
      </header>
      <Tabs defaultSelectedKey={initialTab}>
        <TabList aria-label={t.tabs}>
          <Tab id="artifacts">{fill(t.artifactsTab, { n: count })}</Tab>
          <Tab id="enrolled">{fill(t.enrolledTab, { n: enrolled })}</Tab>
          <Tab id="orders">{t.ordersTab}</Tab>
        </TabList>
        <TabPanel id="artifacts" shouldForceMount>
          <WorksArchive onCount={setCount} />
        </TabPanel>
        <TabPanel id="enrolled">
          <EnrolledCamps
            onBrowse={() => {
              ops.setActiveTab('camps');
              ops.setCampsShelfTab('recommended');
            }}
          />
        </TabPanel>
        <TabPanel id="orders">
          <OrdersSection />
        </TabPanel>
      </Tabs>
    </div>
  );
}
