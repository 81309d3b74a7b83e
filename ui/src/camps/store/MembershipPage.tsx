// The membership page of the vault: the pass, its state and the one action,
// the four benefits, the membership terms and, in the mainland edition, the
// activation-code field.
import { useState } from 'react';
import { Crown, ExternalLink, Gift } from 'lucide-react';
import type { MembershipView } from '../../core/store';
import { Button, Card, Notice, TextField } from '../../ui';
import { storeTexts } from './storeTexts';
import './store.css';

export interface MembershipPageProps {
  view: MembershipView;
  locale: string;
  membershipUrl?: string;
  onAction(kind: MembershipView['action']['kind']): void;
  /** Redeems an activation code; an error text on failure. */
  redeem(code: string): Promise<{ ok: true } | { ok: false; error: string }>;
  openUrl(url: string): void;
}

export function MembershipPage({ view, locale, membershipUrl, onAction, redeem, openUrl }: MembershipPageProps) {
  const t = storeTexts(locale);
  const [code, setCode] = useState('');
  const [running, setRunning] = useState(false);
  const [result, setResult] = useState<{ ok: boolean; text: string } | null>(null);
  const submit = async () => {
    if (running || code.trim() === '') return;
    setRunning(true);
    setResult(null);
    const answer = await redeem(code.trim());
    setRunning(false);
    setResult(answer.ok ? { ok: true, text: t.codeDone } : { ok: false, text: answer.error });
    if (answer.ok) setCode('');
  };
  return (
    <section className="store-membership" aria-label={view.title}>
      <Card className="store-membership__hero">
        <p className="store__eyebrow">
          <Crown aria-hidden size={14} /> {view.title}
          {view.previewBadge && <span className="store__badge">Preview Only</span>}
        </p>
        <h2 className="store__title">{view.heading}</h2>
        <p className="store__muted">{view.description}</p>
        {view.validUntil && (
          <p className="store__muted">
            {view.validUntilLabel}
            {view.validUntil}
          </p>
        )}
        <Button variant="primary" isDisabled={view.action.kind === 'disabled'} onPress={() => onAction(view.action.kind)}>
          {view.action.label}
        </Button>
      </Card>
      <div className="store-membership__benefits">
        {view.benefits.map((b) => (
          <Card key={b.title} title={b.title}>
            <p className="store__muted">{b.body}</p>
          </Card>
        ))}
      </div>
      {membershipUrl && (
        <Button variant="quiet" icon={ExternalLink} onPress={() => openUrl(membershipUrl)}>
          {t.membershipTerms}
        </Button>
      )}
      {view.activationCode && (
        <form
          className="store-membership__code"
          onSubmit={(e) => {
            e.preventDefault();
            void submit();
          }}
        >
          <TextField label={t.codeLabel} placeholder={t.codePlaceholder} value={code} onChange={setCode} maxLength={64} />
          <Button type="submit" variant="secondary" icon={Gift} busy={running} isDisabled={running || code.trim() === ''}>
            {running ? t.codeRunning : t.codeButton}
          </Button>
          {result && <Notice tone={result.ok ? 'ok' : 'error'}>{result.text}</Notice>}
        </form>
      )}
    </section>
  );
}
