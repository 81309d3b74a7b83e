// The community space as the workbench offers it: for a signed-in learner
// of the mainland edition whose camp has a cohort, behind a disclosure that
// creates the space when opened and forgets it when closed.
import { useState } from 'react';
import { MessagesSquare } from 'lucide-react';
import { accessTokenOf, isGuestSession } from '../../client/session';
import { selectLocale, selectPrivacyBlur } from '../../shell/store/selectors';
import { useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { Button } from '../../ui';
import { campById, campsSlice, isMainlandEdition } from '../campsRuntime';
import type { StoreApi } from '../store/storeApi';
import { CommunitySpace } from './CommunitySpace';

export function CampCommunityPanel({ campId }: { campId: string }) {
  const rt = useStudioRuntime();
  const [open, setOpen] = useState(false);
  const locale = useStudioSelector(selectLocale);
  const blur = useStudioSelector(selectPrivacyBlur);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  const day = useStudioSelector(({ state }) => state.activeDayIndex);
  const signedIn = useStudioSelector(({ state }) => accessTokenOf(state.session) !== undefined && !isGuestSession(state.session));
  const runtime = useStudioSelector(() => campsSlice(rt).campEnrollments[campId]);
  const camp = campById(rt, campId);
  if (!isMainlandEdition(rt) || !signedIn || !runtime || !camp) return null;

  const numbering = rt.core.call('campDayNumbering', { camp, runtime });
  const zeroBased = numbering.ok && numbering.value.zeroBased;
  const backendDay = zeroBased ? day - 1 : day;
  const api = ((path, options) => rt.api(path, { ...options, auth: 'token' })) as StoreApi;
  const chinese = locale === 'zh-Hans';
  return (
    <section className="wb-community" aria-label={chinese ? '班级空间' : 'Community'}>
      <Button variant="secondary" icon={MessagesSquare} aria-expanded={open} onPress={() => setOpen((v) => !v)}>
        {chinese ? (open ? '收起班级空间' : '打开班级空间') : open ? 'Hide Community' : 'Community'}
      </Button>
      {open && (
        <CommunitySpace
          core={rt.core}
          api={api}
          cohortId={runtime.cohortId}
          dayIndex={backendDay}
          zeroBased={zeroBased}
          locale={locale}
          privacyBlur={blur}
          submitKey={isMac ? '⌘+Enter' : 'Ctrl+Enter'}
          timezoneOffset={new Date(rt.now()).getTimezoneOffset()}
          now={rt.now}
        />
      )}
    </section>
  );
}
