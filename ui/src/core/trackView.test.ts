// The track and copy facades against the shipped WebAssembly core.
import { beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from './studioCore';
import { loadTestCore } from './testing/loadTestCore';
import { resolveEditionProfile } from './editionProfile';
import { buildTrackView, nodeCopy, trackBundle, tracksForEdition } from './trackView';
import { copyTable, dateKey, formatDateTime, localeOptions } from './copy';
import { expectOk } from '../testing/expectOk';

let core: StudioCore;

beforeAll(async () => {
  core = await loadTestCore();
});

describe('track views', () => {
  it('the mainland edition shows communication in Chinese with its full deck and catalogue', () => {
    const result = tracksForEdition(core, expectOk(resolveEditionProfile(core)), 'en');
    if (!result.ok) throw new Error(result.error);
    const [view] = result.value.tracks;
    expect(result.value.activeTrackId).toBe('communication');
    expect(view.title).toBe('语帆');
    expect(view.swipeDeck).toHaveLength(370);
    expect(view.scenarioChecks).toHaveLength(166);
    expect(view.bootcamps.map((c) => c.id)).toContain('concise-expression-7d');
    // The bundle is attached on this side, fetched once and shared.
    expect(view.bundle.nodes).toHaveLength(40);
    const again = buildTrackView(core, 'communication', 'ja');
    expect(again.ok && again.value.bundle).toBe(view.bundle);
  });

  it('a global edition without bundles cannot start', () => {
    const result = tracksForEdition(core, expectOk(resolveEditionProfile(core, 'zentrova-global')), 'en');
    expect(result).toEqual({ ok: false, error: 'No canonical v3 tracks loaded in catalog.' });
  });

  it('errors are results, not exceptions', () => {
    expect(trackBundle(core, 'cooking')).toEqual({ ok: false, error: 'No built-in track bundle for "cooking".' });
    expect(expectOk(nodeCopy(core, 'communication', 'comm.none', 'en')).title).toBe('comm.none');
  });
});

describe('copy and formatting', () => {
  it('copy with the mainland overlay; no language selector when locked', () => {
    const profile = expectOk(resolveEditionProfile(core));
    expect(expectOk(copyTable(core, 'en', profile.editionId)).passBannerTitle).toBe('语帆 · 365 成长会员');
    expect(expectOk(copyTable(core, 'de')).spectrumStops).toHaveLength(5);
    expect(localeOptions(core, profile.localePolicy)).toEqual({ ok: true, value: [] });
  });

  it('formats in the device time zone', () => {
    const t = Date.UTC(2024, 2, 9, 23, 30);
    const local = new Date(t);
    const pad = (n: number) => String(n).padStart(2, '0');
    const expected =
      `${local.getFullYear()}-${pad(local.getMonth() + 1)}-${pad(local.getDate())} ` +
      `${pad(local.getHours())}:${pad(local.getMinutes())}`;
    expect(formatDateTime(core, t)).toEqual({ ok: true, value: expected });
    expect(dateKey(core, undefined, t)).toEqual({ ok: true, value: expected.slice(0, 10) });
  });
});
