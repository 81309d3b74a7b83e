// The top bar: brand (or the track button), the camps shelf tabs or the way
// back from an open camp, and on the right the palette, the privacy blur,
// the progress pill and the avatar.
import { ChevronLeft, Eye, EyeOff, Search } from 'lucide-react';
import { Button, ToggleButton, ToggleButtonGroup } from 'react-aria-components';
import brandMark from '../../../../assets/brand/brand-mark.svg';
import { AvatarBadge } from '../../client/accounts/AvatarBadge';
import { IconButton } from '../../ui';
import { trackViewOf } from '../palette/paletteItems';
import { selectAccent, selectCopy, selectLocale, selectMultiTrack, selectPrivacyBlur, shortcutText } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { fill, useChinese, useTexts } from '../texts';
import type { CampsShelfTab } from './frameFeature';
import { frameTexts } from './frameTexts';
import { ProgressPill } from './ProgressPill';

function CampsCentre() {
  const ops = useStudioOperations();
  const t = useTexts(frameTexts);
  const chinese = useChinese();
  const copy = useStudioSelector(selectCopy);
  const openCamp = useStudioSelector(({ state }) => state.activeCampId);
  const tab = useStudioSelector(({ state }) => state.features.frame.campsShelfTab);
  const enrolled = useStudioSelector(({ vault }) => (vault.value('enrolledCampIds') ?? []).length);
  if (openCamp) {
    return (
      <Button className="topbar__back" onPress={() => ops.leaveCamp()}>
        <ChevronLeft aria-hidden size={16} />
        {copy.backToShelfBtn}
      </Button>
    );
  }
  return (
    <ToggleButtonGroup
      className="topbar__tabs"
      aria-label={t.campShelf}
      selectionMode="single"
      disallowEmptySelection
      selectedKeys={[tab]}
      onSelectionChange={(keys) => {
        const [next] = [...keys];
        if (next) ops.setCampsShelfTab(next as CampsShelfTab);
      }}
    >
      <ToggleButton id="recommended" className="topbar__tab">
        {chinese ? t.recommendedCamps : copy.navCamps}
      </ToggleButton>
      <ToggleButton id="enrolled" className="topbar__tab">
        {fill(t.enrolledCamps, { n: enrolled })}
      </ToggleButton>
    </ToggleButtonGroup>
  );
}

function BrandOrTrack() {
  const ops = useStudioOperations();
  const multiTrack = useStudioSelector(selectMultiTrack);
  const accent = useStudioSelector(selectAccent);
  const copy = useStudioSelector(selectCopy);
  const edition = useStudioSelector(({ state }) => state.edition);
  const trackTitle = useStudioSelector((view) => {
    if (!selectMultiTrack(view)) return '';
    const id = String(view.vault.value('activeTrackId') ?? '');
    return trackViewOf(view.core, id, selectLocale(view))?.shortTitle ?? id;
  });
  if (multiTrack) {
    return (
      <Button className="topbar__track" aria-label={copy.switchTrackLabel} onPress={() => ops.setOverlay('track')}>
        <span className="topbar__dot" style={{ background: accent }} aria-hidden />
        {trackTitle}
      </Button>
    );
  }
  return (
    <div className="topbar__brand">
      {edition.editionId === 'wexo-cn' ? (
        <img src={brandMark} alt="" width={26} height={26} className="topbar__mark" />
      ) : (
        <span className="topbar__initial" aria-hidden>
          {edition.productName.slice(0, 1).toUpperCase()}
        </span>
      )}
      <span className="topbar__product">{edition.productName}</span>
    </div>
  );
}

export function TopBar() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(frameTexts);
  const copy = useStudioSelector(selectCopy);
  const isMac = useStudioSelector(({ state }) => state.platformInfo.isMacos);
  const blurred = useStudioSelector(selectPrivacyBlur);
  const tab = useStudioSelector(({ state }) => state.activeTab);
  const session = useStudioSelector(({ state }) => state.session);
  const paletteShortcut = shortcutText(rt.core, 'k', isMac);
  const blurShortcut = shortcutText(rt.core, 'h', isMac, true);
  return (
    <header className="topbar" data-drag-region>
      <div className="topbar__left">
        <BrandOrTrack />
      </div>
      <div className="topbar__centre">{tab === 'camps' && <CampsCentre />}</div>
      <div className="topbar__right">
        <IconButton icon={Search} label={copy.cmdJumpHint} shortcut={paletteShortcut} onPress={() => ops.toggleOverlay('palette')} />
        <IconButton
          icon={blurred ? EyeOff : Eye}
          label={t.privacyBlur}
          shortcut={blurShortcut}
          pressed={blurred}
          onPress={() => ops.togglePrivacyBlur()}
        />
        <ProgressPill />
        <Button className="topbar__avatar" aria-label={`${t.account}: ${session?.displayName ?? ''}`} onPress={() => ops.setActiveTab('vault')}>
          <AvatarBadge preset={session?.avatarPreset} size={30} />
        </Button>
      </div>
    </header>
  );
}
