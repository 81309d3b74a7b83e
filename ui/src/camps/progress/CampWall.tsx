// The growth map's wall of camp figures: the enrolled camps of the active
// track, topped up to two with the recommended program and the catalogue.
// Enrolled cards open their camp; the others open a preview guide first.
import { useState } from 'react';
import { campCoreOr } from '../../core/camps';
import type { CampDefinition } from '../../core/trackView';
import { useStudioOperations, useStudioRuntime } from '../../shell/store/StudioProvider';
import { fill, useTexts } from '../../shell/texts';
import { Button, Dialog } from '../../ui';
import { activeTrackOf, campById } from '../campsRuntime';
import { CampDaySunburst } from '../figure/CampDaySunburst';
import { useCampView } from '../useCampViews';
import { progressTexts } from './progressTexts';
import './progress.css';

function Figure({ campId, preview, size, primary, secondary, label }: { campId: string; preview: boolean; size: number; primary: string; secondary: string; label: string }) {
  const data = useCampView(`wall-figure:${campId}:${preview}`, (core, view) =>
    campCoreOr(core, 'campDaySunburst', {
      campId,
      runtime: view.state.features.camps.campEnrollments[campId] ?? {},
      preview,
    }, null),
  );
  return data ? <CampDaySunburst data={data} size={size} hubPrimary={primary} hubSecondary={secondary} grey={preview} label={label} /> : null;
}

export function CampWall({ leadProgramSlug }: { leadProgramSlug?: string }) {
  const t = useTexts(progressTexts);
  const ops = useStudioOperations();
  const rt = useStudioRuntime();
  const [guide, setGuide] = useState<CampDefinition | null>(null);
  const cards = useCampView(`wall:${leadProgramSlug ?? ''}`, (core, view) =>
    campCoreOr(core, 'campWall', { runtimes: view.state.features.camps.campEnrollments, leadProgramSlug }, []),
  );
  const active = cards.filter((c) => c.enrolled).length;
  const communication = activeTrackOf(rt) === 'communication';
  return (
    <section className="camp-wall" aria-labelledby="camp-wall-title">
      <h2 id="camp-wall-title" className="camp-wall__title">
        {t.wallTitle}
      </h2>
      <p className="camp-wall__subtitle">{active > 0 ? fill(t.wallActive, { n: active }) : t.wallNone}</p>
      <ul className="camp-wall__cards">
        {cards.map((card) => {
          const camp = campById(rt, card.campId);
          if (!camp) return null;
          return (
            <li key={card.campId} className="camp-card">
              <span className={card.enrolled ? 'camp-card__status camp-card__status--active' : 'camp-card__status'}>
                {card.enrolled ? t.cardActive : t.cardLocked}
              </span>
              <h3 className="camp-card__title">{camp.title}</h3>
              <span className="camp-card__duration tabular">
                {card.days} {t.cardDays}
              </span>
              <Figure
                campId={card.campId}
                preview={!card.enrolled}
                size={160}
                primary={`${card.done}/${card.days}`}
                secondary={card.enrolled ? t.cardDays : t.cardPreview}
                label={camp.title}
              />
              {card.enrolled ? (
                <Button size="sm" onPress={() => ops.openBootcampWorkbench(card.campId)}>
                  {t.openMap}
                </Button>
              ) : (
                <Button size="sm" variant="quiet" onPress={() => setGuide(camp)}>
                  {t.previewCamp}
                </Button>
              )}
            </li>
          );
        })}
      </ul>
      {guide && (
        <Dialog
          title={communication ? t.guideTitleComm : t.guideTitleOther}
          isOpen
          closeLabel={t.later}
          onOpenChange={(open) => (open ? undefined : setGuide(null))}
        >
          <div className="camp-guide">
            <Figure campId={guide.id} preview size={240} primary={`0/${guide.days.length || guide.durationDays}`} secondary={t.guideHubReady} label={guide.title} />
            <p>{t.guideBody}</p>
            <p className="camp-guide__deliverable">
              <strong>{guide.finalDeliverable}</strong>
            </p>
            {!communication && <p>{t.guideOtherTrack}</p>}
            <div className="camp-guide__actions">
              <Button variant="quiet" onPress={() => setGuide(null)}>
                {t.later}
              </Button>
              <Button
                variant="primary"
                onPress={() => {
                  const id = guide.id;
                  setGuide(null);
                  ops.openBootcampWorkbench(id);
                }}
              >
                {communication ? t.viewSyllabus : t.previewSyllabus}
              </Button>
            </div>
          </div>
        </Dialog>
      )}
    </section>
  );
}
