// Choosing the cohort of a camp the learner already holds: the open cohorts
// with their dates and seats; joining one opens the workbench.
import { useEffect, useState } from 'react';
import type { BackendId, SelectableCohort } from '../../core/camps';
import type { CopyTable } from '../../core/copy';
import { fill } from '../../shell/texts';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import { Button, Notice, Spinner } from '../../ui';
import { enrollmentTexts as t } from './enrollmentTexts';

const dateOnly = (value?: string) => (value ?? '').slice(0, 10);

export function CohortPicker({ campId, entitlementId, copy }: { campId: string; entitlementId: BackendId; copy: CopyTable }) {
  const ops = useStudioOperations();
  const [cohorts, setCohorts] = useState<SelectableCohort[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [joining, setJoining] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    setCohorts(null);
    setError(null);
    void ops.fetchSelectableCohortsForCamp(entitlementId).then((result) => {
      if (!live) return;
      if (result.ok) setCohorts(result.cohorts);
      else setError(result.error || copy.campCohortsLoadFailed);
    });
    return () => {
      live = false;
    };
  }, [ops, entitlementId, copy.campCohortsLoadFailed]);

  const join = async (cohortId: BackendId) => {
    setJoining(String(cohortId));
    setError(null);
    const result = await ops.confirmCampCohortSelection(campId, entitlementId, cohortId);
    setJoining(null);
    if (!result.ok) setError(result.error);
  };

  return (
    <section className="enroll-picker" aria-labelledby="enroll-picker-title">
      <h2 id="enroll-picker-title">{t.pickerTitle}</h2>
      <p className="enroll-picker__body">{t.pickerBody}</p>
      {cohorts === null && !error && <Spinner label={t.pickerLoading} />}
      {cohorts === null && !error && <p role="status">{t.pickerLoading}</p>}
      {error && <Notice tone="error">{error}</Notice>}
      {cohorts && cohorts.length === 0 && <p className="enroll-picker__empty">{t.pickerEmpty}</p>}
      {cohorts && cohorts.length > 0 && (
        <ul className="enroll-picker__list">
          {cohorts.map((cohort) => {
            const open = cohort.admissionStatus === 'open' && (cohort.remainingSeats ?? 0) > 0;
            // Every row's button reads the same; its cohort's name and dates tell them apart.
            const rowId = `enroll-cohort-${String(cohort.cohortId)}`;
            return (
              <li key={String(cohort.cohortId)} className="enroll-cohort">
                <div>
                  <p id={`${rowId}-name`} className="enroll-cohort__name">{cohort.name}</p>
                  <p id={`${rowId}-dates`} className="enroll-cohort__dates tabular">
                    {fill(t.cohortDates, { start: dateOnly(cohort.startDate), end: dateOnly(cohort.endDate), seats: cohort.remainingSeats ?? 0 })}
                  </p>
                </div>
                <Button
                  aria-describedby={`${rowId}-name ${rowId}-dates`}
                  variant={open ? 'primary' : 'secondary'}
                  isDisabled={!open || joining !== null}
                  busy={joining === String(cohort.cohortId)}
                  onPress={() => void join(cohort.cohortId)}
                >
                  {open ? t.joinCohort : t.cohortClosed}
                </Button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
