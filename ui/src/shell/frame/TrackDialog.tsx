// The track dialog of multi-track editions: one card per track; choosing one
// switches the track and closes the dialog. A build that carries none of the
// edition's track bundles says so instead of showing an empty dialog.
import { Check, Layers } from 'lucide-react';
import { useMemo } from 'react';
import { Button } from 'react-aria-components';
import { tracksForEdition } from '../../core/trackView';
import { cx, Dialog, EmptyState } from '../../ui';
import { selectActiveTrackId, selectCopy, selectLocale } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { useTexts } from '../texts';
import { frameTexts } from './frameTexts';

function TrackCards({ onChosen }: { onChosen: () => void }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const edition = useStudioSelector(({ state }) => state.edition);
  const locale = useStudioSelector(selectLocale);
  const active = useStudioSelector(selectActiveTrackId);
  const tracks = useMemo(() => {
    const all = tracksForEdition(rt.core, edition, locale, active);
    return all.ok ? all.value.tracks : [];
  }, [rt.core, edition, locale, active]);
  const t = useTexts(frameTexts);
  if (tracks.length === 0) return <EmptyState icon={Layers} title={t.noTracksTitle} body={t.noTracksBody} />;
  return (
    <ul className="track-cards">
      {tracks.map((track, index) => (
        <li key={track.id}>
          <Button
            className={cx('track-card', track.id === active && 'track-card--active')}
            aria-current={track.id === active ? 'true' : undefined}
            onPress={() => {
              ops.setActiveTrackId(track.id);
              ops.setActiveTab('discover');
              onChosen();
            }}
          >
            <span className="track-card__badge" style={{ color: track.accentHex, background: `${track.accentHex}1A` }}>
              {`0${index + 1} · ${track.shortTitle}`}
            </span>
            {track.id === active && <Check className="track-card__check" aria-hidden size={18} />}
            <span className="track-card__title">{track.title}</span>
            <span className="track-card__tagline">{track.tagline}</span>
            <span className="track-card__counts tabular">
              {`${track.axes.length} Axes · ${track.swipeDeck.length} Cards · ${track.bootcamps.length} Bootcamps`}
            </span>
          </Button>
        </li>
      ))}
    </ul>
  );
}

export function TrackDialog() {
  const ops = useStudioOperations();
  const copy = useStudioSelector(selectCopy);
  const open = useStudioSelector(({ state }) => state.overlay === 'track');
  const close = () => ops.setOverlay(null);
  return (
    <Dialog isOpen={open} onOpenChange={(next) => !next && close()} title={copy.switchTrackLabel} closeLabel={copy.closeBtn} size="lg">
      {open && <TrackCards onChosen={close} />}
    </Dialog>
  );
}
