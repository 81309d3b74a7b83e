// The active workspace inside its error boundary. The boundary is keyed by
// the workspace and the open camp, so navigating leaves an error behind.
import { Suspense } from 'react';
import { StudioErrorBoundary } from '../boundary/StudioErrorBoundary';
import { selectCopy, selectLocale } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { Spinner } from '../../ui';
import { WORKSPACE_NAV } from '../frame/NavigationRail';
import { workspaceScreens } from './workspaceScreens';

export function WorkspaceArea() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const tab = useStudioSelector(({ state }) => state.activeTab);
  const campId = useStudioSelector(({ state }) => state.activeCampId);
  const locale = useStudioSelector(selectLocale);
  const copy = useStudioSelector(selectCopy);
  const Screen = workspaceScreens[tab];
  const label = copy[WORKSPACE_NAV.find((w) => w.tab === tab)!.labelKey] as string;
  return (
    <main className="workspace" id="workspace" aria-label={label} data-workspace={tab}>
      <StudioErrorBoundary key={`${tab}:${campId ?? ''}`} scope="workspace" core={rt.core} locale={locale} onHome={() => ops.returnHome()}>
        <Suspense
          fallback={
            <div className="workspace__loading">
              <Spinner />
            </div>
          }
        >
          <Screen />
        </Suspense>
      </StudioErrorBoundary>
    </main>
  );
}
