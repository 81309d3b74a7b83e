// The about page: privacy, the AI service disclosure, policy links and the
// build's identity.
import { ExternalLink } from 'lucide-react';
import { useMemo } from 'react';
import { openExternalLink } from '../../bridge/shellActions';
import { editionPolicyLinks } from '../../core/editionProfile';
import { Button, Card } from '../../ui';
import { valueOr } from '../../result';
import { selectChinese, selectCopy } from '../store/selectors';
import { useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { useTexts } from '../texts';
import { MAINLAND_AI_DISCLOSURE, vaultTexts } from './vaultTexts';

export function AboutPage() {
  const rt = useStudioRuntime();
  const t = useTexts(vaultTexts);
  const copy = useStudioSelector(selectCopy);
  const chinese = useStudioSelector(selectChinese);
  const edition = useStudioSelector(({ state }) => state.edition);
  const version = useStudioSelector(({ state }) => state.platformInfo.appVersion);
  const links = useMemo(() => valueOr(editionPolicyLinks(rt.core, edition), null), [rt.core, edition]);
  const mainland = edition.editionId === 'wexo-cn';
  const footer = edition.legalFooter;
  const disclosure = mainland
    ? MAINLAND_AI_DISCLOSURE
    : { title: copy.aiDisclosureTitle, body: copy.aiDisclosureBody };
  const linkRows = [
    ...(links
      ? [
          { label: t.privacyPolicy, url: links.privacyUrl },
          { label: t.terms, url: links.termsUrl },
          ...(links.membershipUrl ? [{ label: t.membershipTerms, url: links.membershipUrl }] : []),
        ]
      : []),
    { label: t.website, url: edition.webPortalUrl },
  ];
  return (
    <div className="page">
      <header className="page__header">
        <h2 className="page__title">{t.aboutTitle}</h2>
      </header>
      <Card>
        <p className="page__paragraph">{t.privacyParagraph}</p>
      </Card>
      <Card title={disclosure.title}>
        <p className="page__paragraph">{disclosure.body}</p>
      </Card>
      <div className="page__links">
        {linkRows.map((link) => (
          <Button key={link.label} variant="quiet" icon={ExternalLink} onPress={() => void openExternalLink(link.url)}>
            {link.label}
          </Button>
        ))}
      </div>
      <footer className="page__footer">
        <p>
          {edition.productName} · {chinese ? t.desktop : 'Desktop'} v{version} ({edition.bundleIdentifier})
        </p>
        {footer ? (
          <p>
            主办单位：{footer.entityName} · 网站备案：{footer.icpNumber} · App备案：{footer.appBeianNumber}
          </p>
        ) : (
          <p>
            {edition.productSubtitle} · {edition.webPortalUrl}
          </p>
        )}
      </footer>
    </div>
  );
}
