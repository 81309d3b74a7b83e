// The vault workspace: its sidebar of sections and the open section.
import './vault.css';
import { MembershipSection } from '../../camps/store/MembershipSection';
import { Archive, Crown, Info, Languages, Settings, ShoppingBag, UserRound } from 'lucide-react';
import { Button, Label, ListBox, ListBoxItem, Select, SelectValue, Popover } from 'react-aria-components';
import { VaultArchive } from '../../camps/archive/VaultArchive';
import { AccountSection } from '../../client/accounts/AccountSection';
import { localeOptions } from '../../core/copy';
import { cx } from '../../ui';
import { valueOr } from '../../result';
import type { ProfileSection } from '../store/rootState';
import { selectCopy, selectLocale, selectMultiLocale } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { useTexts } from '../texts';
import { AboutPage } from './AboutPage';
import { SettingsPage } from './SettingsPage';
import { vaultTexts } from './vaultTexts';

function LanguageSelector() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const policy = useStudioSelector(({ state }) => state.edition.localePolicy);
  const options = valueOr(localeOptions(rt.core, policy), []);
  return (
    <Select className="vault-nav__language" selectedKey={locale} onSelectionChange={(key) => key && ops.setLanguage(String(key))}>
      <Label className="vault-nav__language-label">
        <Languages aria-hidden size={14} /> {copy.quietLanguageLabel}
      </Label>
      <Button className="vault-nav__language-button">
        <SelectValue />
      </Button>
      <Popover className="ui-popover">
        <ListBox className="ui-listbox" items={options.map((o) => ({ id: o.locale, name: o.displayName }))}>
          {(item) => <ListBoxItem className="ui-listbox__item">{item.name}</ListBoxItem>}
        </ListBox>
      </Popover>
    </Select>
  );
}

function SectionButton({ id, label, icon: Icon, count }: { id: ProfileSection; label: string; icon: typeof Archive; count?: number }) {
  const ops = useStudioOperations();
  const current = useStudioSelector(({ state }) => state.profileSection);
  return (
    <li>
      <Button
        className={cx('vault-nav__item', current === id && 'vault-nav__item--active')}
        aria-current={current === id ? 'page' : undefined}
        onPress={() => ops.openProfileSection(id)}
      >
        <Icon aria-hidden size={16} />
        <span className="vault-nav__label">{label}</span>
        {count !== undefined && <span className="vault-nav__count tabular">{count}</span>}
      </Button>
    </li>
  );
}

function Sidebar() {
  const t = useTexts(vaultTexts);
  const copy = useStudioSelector(selectCopy);
  const edition = useStudioSelector(({ state }) => state.edition);
  const mainland = edition.editionId === 'wexo-cn';
  const chinese = useStudioSelector(selectLocale) === 'zh-Hans';
  const session = useStudioSelector(({ state }) => state.session);
  const multiLocale = useStudioSelector(selectMultiLocale);
  const works = useStudioSelector(({ vault }) => (vault.value('artifacts') ?? []).length);
  const camps = useStudioSelector(({ vault }) => (vault.value('enrolledCampIds') ?? []).length);
  const signedIn = session !== null && !session.isOfflineLocalPreview;
  const footer = edition.legalFooter;
  return (
    <nav className="vault-nav" aria-label={t.sections}>
      <p className="vault-nav__eyebrow">{t.eyebrow}</p>
      <h1 className="vault-nav__title">{mainland ? t.mainlandTitle : copy.navVault}</h1>
      <p className="vault-nav__subtitle">{t.subtitle}</p>
      <h2 className="vault-nav__group">{t.groupLearning}</h2>
      <ul className="vault-nav__list">
        <SectionButton id="works" icon={Archive} label={t.works} count={works} />
        <SectionButton id="orders" icon={ShoppingBag} label={t.orders} count={camps} />
      </ul>
      <h2 className="vault-nav__group">{t.groupAccount}</h2>
      <ul className="vault-nav__list">
        <SectionButton
          id="account"
          icon={UserRound}
          label={signedIn ? session.displayName : chinese ? t.signInSync : copy.accountSectionTitle}
        />
        <SectionButton id="membership" icon={Crown} label={mainland ? '365 成长会员' : copy.passBannerTitle} />
      </ul>
      <h2 className="vault-nav__group">{t.groupApplication}</h2>
      {multiLocale && <LanguageSelector />}
      <ul className="vault-nav__list">
        <SectionButton id="settings" icon={Settings} label={chinese ? t.settings : copy.settingsSectionTitle} />
        <SectionButton id="about" icon={Info} label={t.about} />
      </ul>
      {mainland && footer && (
        <footer className="vault-nav__footer">
          <p>通过沟通，让生活更美好。</p>
          <p>{footer.icpNumber}</p>
          <p>{footer.appBeianNumber}</p>
        </footer>
      )}
    </nav>
  );
}

function SectionContent() {
  const section = useStudioSelector(({ state }) => state.profileSection);
  switch (section) {
    case 'account':
      return <AccountSection />;
    case 'settings':
      return <SettingsPage />;
    case 'about':
      return <AboutPage />;
    case 'works':
      return <VaultArchive initialTab="artifacts" />;
    case 'orders':
      return <VaultArchive initialTab="enrolled" />;
    case 'membership':
      return <MembershipSection />;
  }
}

export function VaultWorkspace() {
  return (
    <div className="vault">
      <Sidebar />
      <div className="vault__content">
        <SectionContent />
      </div>
    </div>
  );
}
