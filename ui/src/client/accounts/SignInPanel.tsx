// The sign-in panel: password sign-in, SMS code (China edition), e-mail
// registration and password reset, each in one or two steps. Compact on the
// welcome screen, in full in the account section.
import './account.css';
import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { Form, Link } from 'react-aria-components';
import { openExternalLink } from '../../bridge/shellActions';
import { resendCountdown } from '../../core/clientRules';
import { valueOr } from '../../result';
import { digitsOf } from './codeField';
import { editionPolicyLinks } from '../../core/editionProfile';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, cx, Notice, PasswordField, Tab, TabList, TabPanel, Tabs, TextField } from '../../ui';
import type { Challenge } from './accountApi';
import { signInTexts, type SignInMode } from './signInTexts';

const DEFAULT_COUNTDOWN = 60;

interface Message {
  tone: 'error' | 'ok';
  text: string;
}

export function SignInPanel({ compact = false }: { compact?: boolean }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const t = useTexts(signInTexts);
  const edition = useStudioSelector(({ state }) => state.edition);
  const china = edition.brandParam === 'wexo';
  const links = useMemo(() => valueOr(editionPolicyLinks(rt.core, edition), null), [rt.core, edition]);

  const [mode, setMode] = useState<SignInMode>('login');
  const [identifier, setIdentifier] = useState('');
  const [password, setPassword] = useState('');
  const [newPassword, setNewPassword] = useState('');
  const [code, setCode] = useState('');
  const [challenge, setChallenge] = useState<Challenge | null>(null);
  const [countdown, setCountdown] = useState(0);
  const [busy, setBusy] = useState(false);
  const [resending, setResending] = useState(false);
  const [message, setMessage] = useState<Message | null>(null);
  const inFlight = useRef(false);

  useEffect(() => {
    if (countdown <= 0) return;
    const timer = setTimeout(() => setCountdown((n) => n - 1), 1000);
    return () => clearTimeout(timer);
  }, [countdown]);

  const switchMode = (next: SignInMode) => {
    setMode(next);
    setChallenge(null);
    setCode('');
    setPassword('');
    setNewPassword('');
    setCountdown(0);
    setMessage(null);
  };

  const receiveChallenge = (next: Challenge, sentText: string) => {
    setChallenge(next);
    setCode('');
    setCountdown(valueOr(resendCountdown(rt.core, next.resendAvailableAt, rt.now()), DEFAULT_COUNTDOWN));
    setMessage({ tone: 'ok', text: fill(sentText, { target: next.maskedTarget || identifier.trim() }) });
  };

  // One request at a time: a second press while one runs sends nothing.
  const guarded = async (work: () => Promise<void>) => {
    if (inFlight.current) return;
    inFlight.current = true;
    setBusy(true);
    setMessage(null);
    try {
      await work();
    } finally {
      inFlight.current = false;
      setBusy(false);
    }
  };

  const fail = (error: string, fallback: string) => setMessage({ tone: 'error', text: error || fallback });

  const submit = (event?: FormEvent) => {
    event?.preventDefault();
    void guarded(async () => {
      if (mode === 'login') {
        const r = await ops.signInWithEmail(identifier, password);
        if (!r.ok) fail(r.error, t.loginFailed);
        return;
      }
      if (mode === 'sms') {
        if (!challenge) {
          const r = await ops.beginSmsLoginAuth(identifier);
          return r.ok ? receiveChallenge(r.challenge, t.smsSent) : fail(r.error, t.smsStartFailed);
        }
        const r = await ops.verifySmsLoginAuth(challenge.challengeId, code, identifier);
        if (!r.ok) fail(r.error, t.smsVerifyFailed);
        return;
      }
      if (mode === 'register') {
        if (!challenge) {
          const r = await ops.beginRegistration(identifier, password);
          return r.ok ? receiveChallenge(r.challenge, t.emailSent) : fail(r.error, t.registerStartFailed);
        }
        const r = await ops.verifyRegistration(challenge.challengeId, code, identifier);
        if (!r.ok) fail(r.error, t.registerVerifyFailed);
        return;
      }
      if (!challenge) {
        const r = await ops.beginForgotPassword(identifier);
        return r.ok ? receiveChallenge(r.challenge, t.resetSent) : fail(r.error, t.forgotStartFailed);
      }
      const r = await ops.resetPasswordWithCode(challenge.challengeId, code, newPassword);
      if (!r.ok) return fail(r.error, t.resetFailed);
      switchMode('login');
      setMessage({ tone: 'ok', text: t.resetDone });
    });
  };

  const resend = () => {
    if (!challenge || resending || busy || countdown > 0) return;
    setResending(true);
    setMessage(null);
    const run = mode === 'sms' ? ops.beginSmsLoginAuth(identifier) : ops.resendAuthCode(challenge.challengeId);
    void run.then((r) => {
      setResending(false);
      if (!r.ok) return fail(r.error, t.resendFailed);
      setChallenge(r.challenge);
      setCountdown(valueOr(resendCountdown(rt.core, r.challenge.resendAvailableAt, rt.now()), DEFAULT_COUNTDOWN));
      setMessage({ tone: 'ok', text: t.resent });
    });
  };

  const heading = {
    login: [t.loginTitle, t.loginSubtitle, t.loginSubmit],
    sms: [t.smsTitle, challenge ? t.smsSubtitleAfter : t.smsSubtitleBefore, challenge ? t.smsSubmitAfter : t.smsSubmitBefore],
    register: [
      t.registerTitle,
      challenge ? t.registerSubtitleAfter : t.registerSubtitleBefore,
      challenge ? t.registerSubmitAfter : t.registerSubmitBefore,
    ],
    forgot: [t.forgotTitle, t.forgotSubtitle, challenge ? t.forgotSubmitAfter : t.forgotSubmitBefore],
  }[mode];
  const [title, subtitle, submitLabel] = heading;

  const identifierField =
    mode === 'sms'
      ? { label: t.phoneLabel, placeholder: t.phonePlaceholder, type: 'tel', autoComplete: 'tel' }
      : mode === 'register'
        ? { label: t.emailLabel, placeholder: t.emailPlaceholder, type: 'email', autoComplete: 'email' }
        : {
            label: mode === 'forgot' ? t.forgotIdentifierLabel : t.identifierLabel,
            placeholder: t.identifierPlaceholder,
            type: 'text',
            autoComplete: 'username',
          };
  const showPassword = mode === 'login' || (mode === 'register' && !challenge);

  // Compact (on the welcome screen) the form's title follows the page's h1;
  // in full it sits under the panel's own h2.
  const Title = compact ? 'h2' : 'h3';
  const form = (
    <Form className="signin__form" onSubmit={submit} validationBehavior="aria">
      <div className="signin__intro">
        <Title className="signin__title">{title}</Title>
        <p className="signin__subtitle">{subtitle}</p>
      </div>
      <TextField
        label={identifierField.label}
        placeholder={identifierField.placeholder}
        type={identifierField.type}
        autoComplete={identifierField.autoComplete}
        value={identifier}
        onChange={setIdentifier}
        isReadOnly={challenge !== null}
        isRequired
      />
      {showPassword && (
        <PasswordField
          label={mode === 'register' ? t.newAccountPasswordLabel : t.passwordLabel}
          showLabel={t.showPassword}
          hideLabel={t.hidePassword}
          autoComplete={mode === 'register' ? 'new-password' : 'current-password'}
          value={password}
          onChange={setPassword}
          isRequired
        />
      )}
      {challenge && (
        <div className="signin__code-row">
          <TextField
            label={t.codeLabel}
            placeholder={t.codePlaceholder}
            inputMode="numeric"
            autoComplete="one-time-code"
            value={code}
            onChange={(text) => setCode(digitsOf(rt.core, text))}
            isRequired
            className="signin__code"
          />
          <Button size="sm" variant="quiet" isDisabled={busy || resending || countdown > 0} onPress={resend}>
            {countdown > 0 ? fill(t.resendIn, { n: countdown }) : t.resend}
          </Button>
        </div>
      )}
      {mode === 'sms' && challenge && (
        <Button size="sm" variant="quiet" className="signin__inline-link" onPress={() => switchMode('sms')}>
          {t.changePhone}
        </Button>
      )}
      {mode === 'forgot' && challenge && (
        <PasswordField
          label={t.newPasswordLabel}
          showLabel={t.showPassword}
          hideLabel={t.hidePassword}
          autoComplete="new-password"
          value={newPassword}
          onChange={setNewPassword}
          isRequired
        />
      )}
      {message && <Notice tone={message.tone}>{message.text}</Notice>}
      <Button type="submit" variant="primary" busy={busy} isDisabled={busy} className="signin__submit">
        {submitLabel}
      </Button>
      <div className="signin__footer">
        {mode === 'forgot' ? (
          <Button size="sm" variant="quiet" onPress={() => switchMode('login')}>
            {t.backToLogin}
          </Button>
        ) : (
          <Button size="sm" variant="quiet" onPress={() => switchMode('forgot')}>
            {t.forgotLink}
          </Button>
        )}
        {links && (
          <p className="signin__legal">
            {t.agree}{' '}
            <Link className="signin__link" onPress={() => void openExternalLink(links.termsUrl)}>
              {t.terms}
            </Link>{' '}
            {t.and}{' '}
            <Link className="signin__link" onPress={() => void openExternalLink(links.privacyUrl)}>
              {t.privacy}
            </Link>
          </p>
        )}
      </div>
    </Form>
  );

  const tabs: { id: SignInMode; label: string }[] = [
    { id: 'login', label: t.tabLogin },
    ...(china ? [{ id: 'sms' as const, label: t.tabSms }] : []),
    { id: 'register', label: t.tabRegister },
  ];
  const selected = mode === 'forgot' ? 'login' : mode;

  return (
    <section className={cx('signin', compact && 'signin--compact')} aria-label={t.heading}>
      {!compact && <h2 className="signin__heading">{t.heading}</h2>}
      <Tabs selectedKey={selected} onSelectionChange={(key) => switchMode(key as SignInMode)}>
        <TabList aria-label={t.heading} items={tabs}>
          {(tab) => <Tab id={tab.id}>{tab.label}</Tab>}
        </TabList>
        {tabs.map((tab) => (
          <TabPanel key={tab.id} id={tab.id}>
            {form}
          </TabPanel>
        ))}
      </Tabs>
    </section>
  );
}
