// Start page: shows the edition from the studio core and the platform record
// from the host (or the browser), proving every layer answers.
import { useEffect, useState } from 'react';
import brandMark from '../../../assets/brand/brand-mark.svg';
import { loadPlatformInfo, currentBrowserPlatformInfo, type PlatformRuntimeInfo } from '../bridge/platformInfo';
import { isInsideHost } from '../bridge/bridge';
import { loadStudioCore } from '../core/studioCore';
import { resolveEditionProfile, type EditionProfile } from '../core/editionProfile';

type Load<T> = { state: 'loading' } | { state: 'ready'; value: T } | { state: 'failed'; error: string };

export function SkeletonApp() {
  const [profile, setProfile] = useState<Load<EditionProfile>>({ state: 'loading' });
  const [platform, setPlatform] = useState<PlatformRuntimeInfo>(currentBrowserPlatformInfo);
  const [platformSettled, setPlatformSettled] = useState(false);

  useEffect(() => {
    let live = true;
    loadStudioCore()
      .then((core) => {
        const profile = resolveEditionProfile(core);
        if (live) setProfile(profile.ok ? { state: 'ready', value: profile.value } : { state: 'failed', error: profile.error });
      })
      .catch((error: unknown) => live && setProfile({ state: 'failed', error: String(error) }));
    loadPlatformInfo().then((info) => {
      if (!live) return;
      setPlatform(info);
      setPlatformSettled(true);
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (profile.state === 'ready') document.title = profile.value.productName;
  }, [profile]);

  const ready = profile.state !== 'loading' && platformSettled;
  return (
    <main className="skeleton" data-studio-ready={ready ? 'true' : undefined}>
      <header className="skeleton__header">
        <img className="skeleton__mark" src={brandMark} alt="" width={56} height={56} />
        <div>
          <h1 data-testid="product-name">
            {profile.state === 'ready' ? profile.value.productName : profile.state === 'failed' ? '—' : '…'}
          </h1>
          {profile.state === 'ready' && <p className="skeleton__subtitle">{profile.value.productSubtitle}</p>}
          {profile.state === 'failed' && <p role="alert">{profile.error}</p>}
        </div>
      </header>
      <section aria-labelledby="platform-heading" className="skeleton__card">
        <h2 id="platform-heading">{isInsideHost() ? '桌面宿主' : '浏览器预览'}</h2>
        <dl data-testid="platform-record">
          {Object.entries(platform).map(([key, value]) => (
            <div key={key} className="skeleton__row">
              <dt>{key}</dt>
              <dd>{String(value)}</dd>
            </div>
          ))}
        </dl>
      </section>
    </main>
  );
}
