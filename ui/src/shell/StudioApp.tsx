// The app root: loads the studio core, resolves the edition and opens the
// core's studio, then mounts the provider and the frame inside the root
// error boundary (which speaks the frame's current language).
import { useCallback, useEffect, useState } from 'react';
import { currentBrowserPlatformInfo } from '../bridge/platformInfo';
import { loadAuthSession } from '../bridge/sessionStore';
import { configureApiClient } from '../client/apiRequest';
import { initialLocale, resolveApiBaseUrl, resolveEditionProfile, type EditionProfile } from '../core/editionProfile';
import { studioOpen } from '../core/learner';
import { loadStudioCore, type StudioCore } from '../core/studioCore';
import { StudioErrorBoundary } from './boundary/StudioErrorBoundary';
import { Frame } from './frame/Frame';
import { studioFeatures } from './store/studioFeatures';
import { StudioProvider } from './store/StudioProvider';
import { valueOr } from '../result';
import { markLaunch } from './launchMarks';

interface Opened {
  core: StudioCore;
  edition: EditionProfile;
  apiBaseUrl: string;
  storedSession: Promise<string | null>;
}

// A development build may point the UI at a local backend (loopback only).
const API_OVERRIDE: string | undefined = import.meta.env.VITE_STUDIO_API_BASE_URL;

function openStudio(core: StudioCore, editionKey?: string): Opened {
  const edition = resolveEditionProfile(core, editionKey);
  // Without an edition or a studio nothing can start: the root boundary says so.
  if (!edition.ok) throw new Error(edition.error);
  // The host reads the stored session while the studio opens and the
  // restoring screen renders; the restore then finds it read.
  const storedSession = loadAuthSession(edition.value.editionId);
  const opened = studioOpen(core, { profile: edition.value, systemLanguage: navigator.language });
  if (!opened.ok) throw new Error(opened.error);
  configureApiClient(core);
  const apiBaseUrl = valueOr(resolveApiBaseUrl(core, edition.value.apiBaseUrl, API_OVERRIDE), edition.value.apiBaseUrl);
  return { core, edition: edition.value, apiBaseUrl, storedSession };
}

function Root({ opened, onLocaleChange }: { opened: Opened; onLocaleChange: (locale: string) => void }) {
  const [platformInfo] = useState(currentBrowserPlatformInfo);
  return (
    <StudioProvider core={opened.core} edition={opened.edition} platformInfo={platformInfo} features={studioFeatures} apiBaseUrl={opened.apiBaseUrl} storedSession={opened.storedSession}>
      <Frame onLocaleChange={onLocaleChange} />
    </StudioProvider>
  );
}

export function StudioApp({ editionKey }: { editionKey?: string }) {
  const [opened, setOpened] = useState<Opened | null>(null);
  const [failure, setFailure] = useState<Error | null>(null);
  const [locale, setLocale] = useState<string | undefined>(undefined);
  const onLocaleChange = useCallback((next: string) => setLocale(next), []);

  useEffect(() => {
    let live = true;
    loadStudioCore()
      .then((core) => {
        markLaunch('core');
        if (!live) return;
        const next = openStudio(core, editionKey);
        markLaunch('open');
        setLocale(valueOr(initialLocale(core, next.edition.localePolicy, navigator.language), undefined));
        setOpened(next);
      })
      .catch((error: unknown) => live && setFailure(error instanceof Error ? error : new Error(String(error))));
    return () => {
      live = false;
    };
  }, [editionKey]);

  return (
    <StudioErrorBoundary scope="root" core={opened?.core} locale={locale}>
      {failure ? <Rethrow error={failure} /> : opened ? <Root opened={opened} onLocaleChange={onLocaleChange} /> : null}
    </StudioErrorBoundary>
  );
}

/** Hands a start-up failure to the root boundary. */
function Rethrow({ error }: { error: Error }): never {
  throw error;
}
