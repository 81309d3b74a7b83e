// The learner's enrolled camps of the active track, with how far each is and
// a way back in.
import { Tent } from 'lucide-react';
import { campCoreOr } from '../../core/camps';
import { useStudioOperations } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, EmptyState } from '../../ui';
import { useCampView } from '../useCampViews';
import { progressTexts } from './progressTexts';
import './progress.css';

export function EnrolledCamps({ onBrowse }: { onBrowse(): void }) {
  const t = useTexts(progressTexts);
  const ops = useStudioOperations();
  const camps = useCampView('enrolled', (core, view) =>
    campCoreOr(core, 'enrolledCamps', { runtimes: view.state.features.camps.campEnrollments }, []),
  );
  if (camps.length === 0) {
    return (
      <EmptyState
        icon={Tent}
        title={t.browse}
        body={t.enrolledEmpty}
        action={
          <Button variant="primary" onPress={onBrowse}>
            {t.browse}
          </Button>
        }
      />
    );
  }
  return (
    <ul className="camp-list">
      {camps.map((camp) => (
        <li key={camp.campId} className="camp-list__item">
          <div className="camp-list__text">
            <p className="camp-list__progress tabular">{fill(t.enrolledDone, { done: camp.done, days: camp.days })}</p>
            <h3 className="camp-list__title">{camp.title}</h3>
            <p className="camp-list__subtitle">{camp.subtitle}</p>
            <span className="camp-list__bar" aria-hidden>
              <span style={{ width: `${camp.days > 0 ? (100 * camp.done) / camp.days : 0}%` }} />
            </span>
          </div>
          <Button variant="secondary" onPress={() => ops.openBootcampWorkbench(camp.campId, camp.resumeDay)}>
            {t.continue}
          </Button>
        </li>
      ))}
    </ul>
  );
}
