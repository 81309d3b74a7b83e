// The frame's own operations: navigation, preferences kept in the vault,
// the guest preview, the open overlay; and its start-up effects (platform
// information, the accent colour on the document root).
import { loadPlatformInfo } from '../../bridge/platformInfo';
import { guestPreviewSession } from '../../client/session';
import { studioSetPreferences, type FramePreferences } from '../../core/frameRules';
import { defineFeature, type OpResult, type StudioRuntime } from '../store/feature';
import { isWorkspace, PROFILE_SECTIONS, type Overlay, type ProfileSection, type Workspace } from '../store/rootState';
import { accentOf, selectLocale, viewOf } from '../store/selectors';
import { watch } from '../store/studioStore';

const done: OpResult = { ok: true };

function setPreferences(rt: StudioRuntime, preferences: FramePreferences): OpResult {
  const result = studioSetPreferences(rt.core, preferences);
  rt.commitVault();
  return result;
}

function frameOperations(rt: StudioRuntime) {
  return {
    setActiveTab(tab: Workspace): OpResult {
      if (!isWorkspace(tab)) return { ok: false, error: `Unknown workspace: ${String(tab)}` };
      rt.set({ activeTab: tab });
      return done;
    },
    openProfileSection(section: ProfileSection): OpResult {
      if (!PROFILE_SECTIONS.includes(section)) return { ok: false, error: `Unknown section: ${String(section)}` };
      rt.set({ profileSection: section, activeTab: 'vault' });
      return done;
    },
    setActiveTrackId(trackId: string): OpResult {
      if (rt.state().edition.trackMode.kind === 'locked') return done;
      const result = setPreferences(rt, { activeTrackId: trackId });
      if (result.ok) rt.set({ calibratingAxisId: null, calibratingNodeId: null, activeCampId: null });
      return result;
    },
    setLanguage(locale: string): OpResult {
      if (rt.state().edition.localePolicy.kind === 'locked') return done;
      return setPreferences(rt, { preferredLanguage: locale });
    },
    togglePrivacyBlur(): OpResult {
      return setPreferences(rt, { privacyBlurEnabled: rt.vault.value('privacyBlurEnabled') !== true });
    },
    /** Records the preferred study time (HH:MM); no alarm is set. */
    setReminderTime(value: string): OpResult {
      return setPreferences(rt, { dailyReminderTime: value });
    },
    enterGuestPreviewStudio(): OpResult {
      const chinese = selectLocale(viewOf(rt)) === 'zh-Hans';
      rt.set({ session: guestPreviewSession(chinese), activeTab: 'discover', activeCampId: null });
      return done;
    },
    /** Opens one overlay (closing any other), or closes with null. */
    setOverlay(overlay: Overlay): OpResult {
      rt.set({ overlay });
      return done;
    },
    toggleOverlay(overlay: Exclude<Overlay, null>): OpResult {
      rt.set((state) => ({ overlay: state.overlay === overlay ? null : overlay }));
      return done;
    },
    setCampsShelfTab(tab: CampsShelfTab): OpResult {
      rt.setSlice('frame', { campsShelfTab: tab });
      return done;
    },
    /** Closes the open camp (back to the shelf). */
    leaveCamp(): OpResult {
      rt.set({ activeCampId: null });
      return done;
    },
    /** Leaves a failed workspace: closes the camp and shows "discover". */
    returnHome(): OpResult {
      rt.set({ activeCampId: null, activeTab: 'discover' });
      return done;
    },
  };
}

export type FrameOperations = ReturnType<typeof frameOperations>;

/** The top bar's choice in "camps": recommended camps or the learner's own. */
export type CampsShelfTab = 'recommended' | 'enrolled';

export interface FrameSlice {
  campsShelfTab: CampsShelfTab;
}

declare module '../store/feature' {
  interface FeatureSlices {
    frame: FrameSlice;
  }
  interface StudioOperations extends FrameOperations {}
}

function applyAccent(accent: string) {
  if (typeof document === 'undefined') return;
  const root = document.documentElement.style;
  root.setProperty('--zv-accent', accent);
  root.setProperty('--zv-accent-wash', `${accent}1A`);
}

export const frameFeature = defineFeature({
  key: 'frame',
  initialState: (): FrameSlice => ({ campsShelfTab: 'recommended' }),
  operations: frameOperations,
  start(rt) {
    let live = true;
    // The web view's guess is shown until the host answers (and kept on failure).
    void loadPlatformInfo().then((info) => {
      if (live) rt.set({ platformInfo: info });
    });
    const trackAccent = () => applyAccent(accentOf(rt.core, String(rt.vault.value('activeTrackId') ?? '')));
    trackAccent();
    const stop = watch(rt.store, (s) => s.vault.version, trackAccent);
    return () => {
      live = false;
      stop();
    };
  },
});
