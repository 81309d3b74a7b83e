import { beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from './studioCore';
import { loadTestCore } from './testing/loadTestCore';
import { editionPolicyLinks, initialLocale, resolveEditionProfile } from './editionProfile';

let core: StudioCore;

beforeAll(async () => {
  core = await loadTestCore();
});

describe('studio core facade', () => {
  it('resolves the default edition and its links', () => {
    const profile = resolveEditionProfile(core);
    expect(profile.productName).toBe('语帆');
    expect(profile.legalFooter).toBeDefined();
    const links = editionPolicyLinks(core, profile);
    expect(links.membershipUrl).toMatch(/\/mac\/membership\/$/);
    expect(initialLocale(core, profile.localePolicy, 'en-US')).toBe('zh-Hans');
  });

  it('reports errors as results, never throws from call', () => {
    expect(core.call('noSuchFunction')).toEqual({ ok: false, error: 'Unknown core function: noSuchFunction' });
    expect(() => core.value('noSuchFunction')).toThrow('Unknown core function');
  });
});
