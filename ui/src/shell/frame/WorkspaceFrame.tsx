// The frame of a signed-in or guest learner: the rail, the top bar and the
// workspace, with the palette and the dialogs that belong to them. Loaded
// apart from the welcome shell, which launch waits for.
import { selectMultiTrack, selectPrivacyBlur } from '../store/selectors';
import { useStudioSelector } from '../store/StudioProvider';
import { CommandPalette } from '../palette/CommandPalette';
import { WorkspaceArea } from '../workspaces/WorkspaceArea';
import { CheckoutHost } from '../../camps/store/CheckoutHost';
import { NavigationRail } from './NavigationRail';
import { TopBar } from './TopBar';
import { TrackDialog } from './TrackDialog';

export default function WorkspaceFrame() {
  const blurred = useStudioSelector(selectPrivacyBlur);
  const multiTrack = useStudioSelector(selectMultiTrack);
  return (
    <div className="frame" data-studio-ready="true" data-privacy-blur={blurred ? 'on' : 'off'}>
      <NavigationRail />
      <div className="frame__main">
        <TopBar />
        <WorkspaceArea />
      </div>
      <CommandPalette />
      {multiTrack && <TrackDialog />}
      <CheckoutHost />
    </div>
  );
}
