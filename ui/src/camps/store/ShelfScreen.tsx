// The shelf as the "camps" workspace shows it with no camp open: the camps of
// the active track priced for this learner, filtered by the top bar's tab and
// the category chip.
import { useState } from 'react';
import { selectActiveTrackId, selectLocale } from '../../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../../shell/store/StudioProvider';
import { campCatalogue, campsSlice } from '../campsRuntime';
import type { StoreVaultPart } from '../../core/store';
import { StoreShelf } from './StoreShelf';

const textList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];

export function ShelfScreen({ filter }: { filter: 'all' | 'enrolled' }) {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const [chip, setChip] = useState('all');
  const locale = useStudioSelector(selectLocale);
  const trackId = useStudioSelector(selectActiveTrackId);
  const edition = useStudioSelector(({ state }) => state.edition);
  // Runtimes change with every sync; the tag says when.
  useStudioSelector(({ state }) => state.features.camps.runtimeTag);
  const vault = useStudioSelector(
    ({ vault }): StoreVaultPart => ({
      enrolledCampIds: textList(vault.value('enrolledCampIds')),
      proPassActive: vault.value('proPassActive') === true,
      campCreditsRemaining: Number(vault.value('campCreditsRemaining') ?? 0) || 0,
      completedDayIds: textList(vault.value('completedDayIds')),
    }),
    (a, b) => JSON.stringify(a) === JSON.stringify(b),
  );
  const shelf = rt.core.call('storeShelfOf', {
    commerce: edition.commerce,
    editionId: edition.editionId,
    locale,
    catalogue: campCatalogue(rt.core, trackId, locale),
    vault,
    runtimes: campsSlice(rt).campEnrollments,
    filter,
    chip,
  });
  if (!shelf.ok) return null;
  return (
    <StoreShelf
      shelf={shelf.value}
      onChip={setChip}
      onOpenCamp={(campId) => ops.openBootcampWorkbench(campId)}
      onBuyPass={() => ops.openCheckout({ kind: 'pass' })}
    />
  );
}
