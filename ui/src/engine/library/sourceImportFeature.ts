// Private source import as a feature of the app root. A signed-in learner's
// chapters are compiled by the backend into a private source; without an
// account, or when the backend cannot compile them, a local preview source is
// built from the detected chapters. Either way the source goes first in the
// vault's `byodSources`. A text that is empty, too large or not text is
// refused with a message and nothing is stored.
import { accessTokenOf } from '../../client/session';
import type { ByodSource, ImportRequest } from '../../core/dailyGrowth';
import { defineFeature, type OpResult, type StudioRuntime } from '../../shell/store/feature';
import { selectLocale, viewOf } from '../../shell/store/selectors';

export const LIBRARY_SOURCES_PATH = '/api/v2/library/sources';

export type SourceImportInput = Omit<ImportRequest, 'locale'>;

export interface SourceImportOperations {
  importByodSourcePreview(input: SourceImportInput): Promise<OpResult<{ source: ByodSource }>>;
}

declare module '../../shell/store/feature' {
  interface StudioOperations extends SourceImportOperations {}
}

/** The backend's compiled source for the request, or undefined (guest, refused, unreachable). */
async function compileOnBackend(rt: StudioRuntime, request: ImportRequest): Promise<unknown> {
  if (!accessTokenOf(rt.state().session)) return undefined;
  const body = rt.core.call('byodImportRequest', request);
  if (!body.ok || !body.value.ok) return undefined;
  const answer = await rt.api(LIBRARY_SOURCES_PATH, {
    method: 'POST',
    body: body.value.body,
    auth: 'token',
    idempotencyKey: rt.newId(),
  });
  return answer.ok ? answer.data : undefined;
}

function sourceImportOperations(rt: StudioRuntime): SourceImportOperations {
  return {
    async importByodSourcePreview(input) {
      const request: ImportRequest = { ...input, locale: selectLocale(viewOf(rt)) };
      // Refused before anything leaves the device.
      const problem = rt.core.call('byodTextProblem', { text: request.rawSampleText, locale: request.locale ?? 'en' });
      if (problem.ok && problem.value) return { ok: false, error: problem.value };

      const backendAnswer = await compileOnBackend(rt, request);
      const stored = rt.core.call('importByodSourcePreview', { ...request, backendAnswer, now: rt.now() });
      if (!stored.ok) return { ok: false, error: stored.error };
      if (!stored.value.ok) return { ok: false, error: stored.value.error };
      rt.commitVault();
      return { ok: true, source: stored.value.source };
    },
  };
}

export const sourceImportFeature = defineFeature({
  key: 'sourceImport',
  operations: sourceImportOperations,
});
