import { beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from './studioCore';
import { loadTestCore } from './testing/loadTestCore';
import { editionPolicyLinks, initialLocale, resolveEditionProfile } from './editionProfile';
import { expectOk } from '../testing/expectOk';

let core: StudioCore;

beforeAll(async () => {
  core = await loadTestCore();
});

describe('studio core facade', () => {
  it('resolves the default edition and its links', () => {
    const profile = expectOk(resolveEditionProfile(core));
    expect(profile.productName).toBe('语帆');
    expect(profile.legalFooter).toBeDefined();
    const links = expectOk(editionPolicyLinks(core, profile));
    expect(links.membershipUrl).toMatch(/\/mac\/membership\/$/);
    expect(initialLocale(core, profile.localePolicy, 'en-US')).toEqual({ ok: true, value: 'zh-Hans' });
  });

  it('reports errors as results, never throws from call', () => {
    // @ts-expect-error: not a core function
    expect(core.call('noSuchFunction')).toEqual({ ok: false, error: 'Unknown core function: noSuchFunction' });
    // @ts-expect-error: arguments of the wrong shape
    expect(core.call('duelOrientation', { cardId: 7 })).toEqual({
      ok: false,
      error: 'duelOrientation needs a text `cardId`.',
    });
  });
});
