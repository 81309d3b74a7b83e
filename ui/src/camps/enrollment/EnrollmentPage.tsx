// The camp's detail and enrollment page (mainland edition, camp open, no
// backend state yet): the hero with the price and the ways in (a membership
// credit, checkout, an activation code), the cohort picker when the learner
// holds the camp without a cohort, and the camp's outline and sales sections.
import { KeyRound, Sparkles, Ticket } from 'lucide-react';
import { useId, useState } from 'react';
import { campCoreOr, type BackendId, type Entitlement } from '../../core/camps';
import type { CampDefinition } from '../../core/trackView';
import { selectCopy, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { fill } from '../../shell/texts';
import { Button, Notice, Spinner } from '../../ui';
import { requestCheckout } from '../store/checkoutRequest';
import { useSignedIn } from '../useCampViews';
import { CohortPicker } from './CohortPicker';
import { enrollmentTexts as t } from './enrollmentTexts';
import './enrollment.css';

const awaitingCohort = (e: Entitlement | undefined): boolean =>
  !!e && e.effective === true && !e.selectedCohort && e.canSelectCohort === true;

interface ActionsProps {
  camp: CampDefinition;
  onEntitlement(id: BackendId): void;
  /** A redemption started (false) or its code was accepted (true); the page shows the success, above any picker. */
  onCodeRedeemed(redeemed: boolean): void;
}

function Actions({ camp, onEntitlement, onCodeRedeemed }: ActionsProps) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const copy = useStudioSelector(selectCopy);
  const credits = useStudioSelector(({ vault }) => Number(vault.value('campCreditsRemaining') ?? 0));
  const member = useStudioSelector(({ vault }) => vault.value('proPassActive') === true);
  const commerce = useStudioSelector(({ state }) => state.edition.commerce);
  const [busy, setBusy] = useState<'credit' | 'code' | null>(null);
  const [code, setCode] = useState('');
  const [notice, setNotice] = useState<{ tone: 'ok' | 'error'; text: string } | null>(null);
  const codeId = useId();
  const price = campCoreOr(rt.core, 'campPrice', { commerce, durationDays: camp.durationDays, proPassActive: member }, '');

  const redeemCredit = async () => {
    setBusy('credit');
    setNotice(null);
    const result = await ops.unlockCampDirect(camp.id, true);
    setBusy(null);
    if (!result.ok) setNotice({ tone: 'error', text: result.error });
    else if (result.needsCohortSelection && result.entitlementId !== undefined) onEntitlement(result.entitlementId);
  };

  const redeemCode = async () => {
    setBusy('code');
    setNotice(null);
    onCodeRedeemed(false);
    const redeemed = await ops.redeemActivationCode(code);
    if (!redeemed.ok) {
      setBusy(null);
      setNotice({ tone: 'error', text: redeemed.error });
      return;
    }
    onCodeRedeemed(true);
    const unlocked = await ops.unlockCampDirect(redeemed.campId ?? camp.id, false);
    setBusy(null);
    if (!unlocked.ok) setNotice({ tone: 'error', text: unlocked.error });
    else if (unlocked.needsCohortSelection && unlocked.entitlementId !== undefined) onEntitlement(unlocked.entitlementId);
    if (unlocked.ok) setCode('');
  };

  return (
    <div className="enroll-actions" role="group" aria-label={t.actions}>
      <p className="enroll-actions__price tabular">
        {price}
        {member && <span className="enroll-actions__member">{t.memberPrice}</span>}
      </p>
      <div className="enroll-actions__buttons">
        {credits > 0 ? (
          <Button variant="primary" icon={Ticket} busy={busy === 'credit'} isDisabled={busy !== null} onPress={() => void redeemCredit()}>
            {busy === 'credit' ? t.redeeming : `${copy.unlockWithCreditBtn} (${credits})`}
          </Button>
        ) : (
          <Button variant="primary" icon={Sparkles} isDisabled={busy !== null} onPress={() => requestCheckout({ kind: 'camp', campId: camp.id })}>
            {`${copy.unlockCampBtn} · ${price}`}
          </Button>
        )}
        {!member && (
          <Button variant="secondary" isDisabled={busy !== null} onPress={() => requestCheckout({ kind: 'membership' })}>
            {fill(t.passOffer, { price: commerce.annualPassPrice })}
          </Button>
        )}
      </div>
      <form
        className="enroll-code"
        onSubmit={(e) => {
          e.preventDefault();
          if (code.trim() && busy === null) void redeemCode();
        }}
      >
        <label htmlFor={codeId} className="enroll-code__label">
          {t.codeLabel}
        </label>
        <input
          id={codeId}
          className="enroll-code__input"
          value={code}
          autoComplete="off"
          spellCheck={false}
          placeholder={t.codePlaceholder}
          onChange={(e) => setCode(e.target.value)}
        />
        <Button type="submit" size="sm" icon={KeyRound} busy={busy === 'code'} isDisabled={!code.trim() || busy !== null}>
          {busy === 'code' ? t.codeRedeeming : t.codeRedeem}
        </Button>
      </form>
      {notice && <Notice tone={notice.tone}>{notice.text}</Notice>}
    </div>
  );
}

export function EnrollmentPage({ camp }: { camp: CampDefinition }) {
  const rt = useStudioRuntime();
  const copy = useStudioSelector(selectCopy);
  const locale = useStudioSelector(selectLocale);
  const signedIn = useSignedIn();
  const entitlement = useStudioSelector(({ state }) => state.features.camps.entitlementsBySlug[camp.id]);
  const enrolled = useStudioSelector(({ vault }) => ((vault.value('enrolledCampIds') ?? []) as string[]).includes(camp.id));
  const dayError = useStudioSelector(({ state }) => state.features.camps.campDayErrors[camp.id] ?? null);
  const [chosenEntitlement, setChosenEntitlement] = useState<BackendId | null>(null);
  // Kept here, not in the code form: the cohort picker replaces the form at once.
  const [codeRedeemed, setCodeRedeemed] = useState(false);
  const pickerFor = chosenEntitlement ?? (awaitingCohort(entitlement) ? entitlement!.id : null);
  const duration = campCoreOr(rt.core, 'campDurationLabel', { durationDays: camp.durationDays, dailyMinutes: camp.dailyMinutes, locale }, '');
  const [faqOpen, setFaqOpen] = useState(0);

  return (
    <div className="enroll">
      {signedIn && enrolled && pickerFor === null && !dayError && (
        <p className="enroll__confirming" role="status">
          <Spinner size={14} /> {t.confirming}
        </p>
      )}
      {dayError && <Notice tone="error">{dayError}</Notice>}
      {codeRedeemed && <Notice tone="ok">{pickerFor === null ? t.codeDone : t.codeDoneChooseCohort}</Notice>}
      {pickerFor !== null && <CohortPicker campId={camp.id} entitlementId={pickerFor} copy={copy} />}

      <section className="enroll-hero" aria-labelledby="enroll-title">
        {camp.coverImage && <img className="enroll-hero__cover" src={camp.coverImage} alt={fill(t.cover, { title: camp.title })} />}
        <div className="enroll-hero__text">
          <p className="enroll-hero__meta">
            {camp.groupName && <span>{camp.groupName}</span>}
            <span>{duration}</span>
            {camp.instructor && <span>{camp.instructor}</span>}
          </p>
          <h1 id="enroll-title" className="enroll-hero__title">
            {camp.title}
          </h1>
          <p className="enroll-hero__subtitle">{camp.subtitle}</p>
          {(camp.heroKicker || camp.cardHook) && <p className="enroll-hero__kicker">{camp.heroKicker || camp.cardHook}</p>}
          <p className="enroll-hero__takeaway">
            {t.takeAway}
            <strong>{camp.finalDeliverable}</strong>
          </p>
          {pickerFor === null && <Actions camp={camp} onEntitlement={setChosenEntitlement} onCodeRedeemed={setCodeRedeemed} />}
        </div>
      </section>

      {(camp.traps ?? []).length > 0 && (
        <section className="enroll-section" aria-labelledby="enroll-traps">
          <h2 id="enroll-traps">{t.trapsTitle}</h2>
          <ol className="enroll-traps">
            {camp.traps!.slice(0, 3).map((trap) => (
              <li key={trap.code}>
                <span className="enroll-traps__code">{fill(t.trapCode, { code: trap.code })}</span>
                <h3>{trap.title}</h3>
                <p>{trap.body}</p>
              </li>
            ))}
          </ol>
        </section>
      )}

      {camp.sampleSlice && (
        <section className="enroll-section enroll-slice" aria-labelledby="enroll-slice">
          <h2 id="enroll-slice">{t.sliceTitle}</h2>
          <p>
            <strong>{t.sliceScenario}</strong>
            {camp.sampleSlice.scenario}
          </p>
          <div className="enroll-slice__pair">
            <div className="enroll-slice__before">
              <h3>{t.sliceHabitual}</h3>
              <p>{camp.sampleSlice.habitual}</p>
            </div>
            <div className="enroll-slice__after">
              <h3>{t.sliceUpgraded}</h3>
              <p>{camp.sampleSlice.upgraded}</p>
            </div>
          </div>
          <p>
            <strong>{t.sliceTip}</strong>
            {camp.sampleSlice.coachTip}
          </p>
        </section>
      )}

      <section className="enroll-section" aria-labelledby="enroll-outline">
        <h2 id="enroll-outline">{fill(t.outlineTitle, { days: camp.durationDays })}</h2>
        <p className="enroll-section__note">{t.outlineNote}</p>
        <ol className="enroll-days">
          {camp.days.map((day) => (
            <li key={day.id}>
              <span className="enroll-days__number tabular">D{String(day.dayIndex).padStart(2, '0')}</span>
              <span className="enroll-days__title">{day.title}</span>
              <span className="enroll-days__idea">{fill(t.coreIdea, { idea: day.coreIdea })}</span>
              <span className="enroll-days__locked">{t.outlineLocked}</span>
            </li>
          ))}
        </ol>
      </section>

      {(camp.suitableFor || camp.notSuitableFor) && (
        <section className="enroll-section enroll-fit">
          {camp.suitableFor && (
            <div>
              <h2>{t.suitable}</h2>
              <p>{camp.suitableFor}</p>
            </div>
          )}
          {camp.notSuitableFor && (
            <div>
              <h2>{t.notSuitable}</h2>
              <p>{camp.notSuitableFor}</p>
            </div>
          )}
        </section>
      )}

      {(camp.faqs ?? []).length > 0 && (
        <section className="enroll-section" aria-labelledby="enroll-faq">
          <h2 id="enroll-faq">{t.faq}</h2>
          {camp.faqs!.map((faq, i) => (
            <details key={faq.q} className="enroll-faq" open={faqOpen === i} onToggle={(e) => (e.currentTarget.open ? setFaqOpen(i) : undefined)}>
              <summary>{faq.q}</summary>
              <p>{faq.a}</p>
            </details>
          ))}
        </section>
      )}

      {pickerFor === null && (
        <section className="enroll-section enroll-closing" aria-labelledby="enroll-ready">
          <h2 id="enroll-ready">{fill(t.ready, { title: camp.title })}</h2>
          <p className="enroll-section__note">{t.readyNote}</p>
          <Actions camp={camp} onEntitlement={setChosenEntitlement} onCodeRedeemed={setCodeRedeemed} />
        </section>
      )}
    </div>
  );
}
