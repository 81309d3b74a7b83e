// The welcome shell: the restoring screen while the stored session is read,
// then, signed out, the story of the studio beside the compact sign-in form
// and the guest entrance.
import './welcome.css';
import { useLayoutEffect } from 'react';
import { Compass, Layers, Map as MapIcon, PenLine, RefreshCcw, Sparkles } from 'lucide-react';
import brandMark from '../../../../assets/brand/brand-mark.svg';
import { SignInPanel } from '../../client/accounts/SignInPanel';
import { Button, Spinner } from '../../ui';
import { useStudioOperations, useStudioSelector } from '../store/StudioProvider';
import { markLaunch } from '../launchMarks';
import { fill, useTexts, type Bilingual } from '../texts';

const texts = {
  restoringTitle: { zh: '正在恢复账户', en: 'Restoring account' },
  restoringLine: { zh: '正在恢复你的学习空间…', en: 'Restoring your learning workspace…' },
  tagline: { zh: '电脑端与网页端同号同步', en: 'Sync growth across desktop & web' },
  headlineA: { zh: '把真能力，', en: 'Turn real-world friction' },
  headlineB: { zh: '练进每天的实战里。', en: 'into durable capability.' },
  descriptionA: {
    zh: '用直觉探索与情境测评，看见此刻最值得练的方向。',
    en: 'Calibrate intuition against real scenarios to find your highest-leverage edge.',
  },
  descriptionB: {
    zh: '在每日微练习与结构化训练营中，亲手产出属于你的可复用作品。',
    en: 'Build reusable artifacts through daily micro-practice and outcome bootcamps.',
  },
  benefitMap: { zh: '活态成长地图', en: 'Living Skill Map' },
  benefitMapLine: { zh: '每一次滑卡与测评都让地图更准。', en: 'Every swipe and check sharpens your map.' },
  benefitStudio: { zh: '先动笔再陪练', en: 'Attempt-First Studio' },
  benefitStudioLine: { zh: '先写下你的说法，再请教练拆招。', en: 'Write your own take first, then stress-test it.' },
  benefitVault: { zh: '跨设备沉淀', en: 'Cross-Device Vault' },
  benefitVaultLine: { zh: '作品与进度在各端同步保存。', en: 'Your work and progress, kept across devices.' },
  guestButton: { zh: '免登录 · 先体验 5 张情境卡 →', en: 'Explore Instantly (Offline 5-Card Mirror) →' },
  guestNote: { zh: '先看清自己的主场坐标，随时登录无缝合并进度', en: 'See your baseline first; sign in anytime to merge progress' },
  footer: { zh: '{product} 电脑端、网页端与移动端同号同步', en: 'One account synced across {product} Desktop, Web & Mobile' },
  overview: { zh: '{product} 介绍', en: '{product} overview' },
} satisfies Record<string, Bilingual>;

// The mainland edition tells its own story, in Chinese only.
const MAINLAND = {
  label: '语帆介绍',
  headline: ['守护你珍视的，', '创造你向往的。'],
  lines: ['在关系里理解彼此，也不丢掉自己。', '在工作中让想法被听见，也能和别人一起把它做出来。', '这些能力，可以在日常里一点点练出来。'],
  art: { src: '/discovery-art/discovery-expression.jpg', alt: '从混乱的思绪走向清晰表达' },
  benefits: [
    { icon: Compass, title: '看见自己', line: '成长地图，找到此刻最值得练的方向' },
    { icon: PenLine, title: '练成自己的话', line: '每天一个真实情境，留下可复用的表达' },
    { icon: RefreshCcw, title: '持续积累', line: '记录、课程与会员权益，跨设备同步' },
  ],
  footer: '电脑端、网页端与移动端同号同步',
};

function Brand({ productName, tagline, mainland }: { productName: string; tagline: string; mainland: boolean }) {
  return (
    <div className="welcome__brand">
      {mainland ? (
        <img className="welcome__mark" src={brandMark} alt="" width={36} height={36} />
      ) : (
        <span className="welcome__initial" aria-hidden>
          {productName.slice(0, 1).toUpperCase()}
        </span>
      )}
      <div>
        <p className="welcome__product">{productName}</p>
        <p className="welcome__tagline">{tagline}</p>
      </div>
    </div>
  );
}

export function WelcomeShell({ restoring }: { restoring: boolean }) {
  const t = useTexts(texts);
  const ops = useStudioOperations();
  const edition = useStudioSelector(({ state }) => state.edition);
  const mainland = edition.editionId === 'wexo-cn';
  const product = edition.productName;
  useLayoutEffect(() => markLaunch(restoring ? 'restoring' : 'welcome'), [restoring]);

  if (restoring) {
    return (
      <main className="welcome welcome--restoring" aria-busy="true">
        <div className="welcome__restoring">
          <img className="welcome__mark welcome__mark--large" src={brandMark} alt="" width={56} height={56} />
          <h1 className="welcome__restoring-title">{t.restoringTitle}</h1>
          <p className="welcome__restoring-line">
            <Spinner size={16} /> {t.restoringLine}
          </p>
        </div>
      </main>
    );
  }

  return (
    <main className="welcome" data-studio-ready="true">
      <header className="welcome__header" data-drag-region>
        <Brand productName={product} tagline={t.tagline} mainland={mainland} />
      </header>
      <div className="welcome__body">
        {mainland ? (
          <section className="welcome__story" aria-label={MAINLAND.label}>
            <h1 className="welcome__headline">
              {MAINLAND.headline[0]}
              <br />
              {MAINLAND.headline[1]}
            </h1>
            <div className="welcome__lines">
              {MAINLAND.lines.map((line) => (
                <p key={line}>{line}</p>
              ))}
            </div>
            <img className="welcome__art" src={MAINLAND.art.src} alt={MAINLAND.art.alt} width={640} height={478} />
            <ul className="welcome__benefits">
              {MAINLAND.benefits.map(({ icon: Icon, title, line }) => (
                <li key={title}>
                  <Icon aria-hidden size={18} />
                  <div>
                    <strong>{title}</strong>
                    <span>{line}</span>
                  </div>
                </li>
              ))}
            </ul>
          </section>
        ) : (
          <section className="welcome__story" aria-label={fill(t.overview, { product })}>
            <h1 className="welcome__headline">
              {t.headlineA}
              <br />
              {t.headlineB}
            </h1>
            <div className="welcome__lines">
              <p>{t.descriptionA}</p>
              <p>{t.descriptionB}</p>
            </div>
            <ul className="welcome__benefits">
              {[
                { icon: MapIcon, title: t.benefitMap, line: t.benefitMapLine },
                { icon: Sparkles, title: t.benefitStudio, line: t.benefitStudioLine },
                { icon: Layers, title: t.benefitVault, line: t.benefitVaultLine },
              ].map(({ icon: Icon, title, line }) => (
                <li key={title}>
                  <Icon aria-hidden size={18} />
                  <div>
                    <strong>{title}</strong>
                    <span>{line}</span>
                  </div>
                </li>
              ))}
            </ul>
          </section>
        )}
        <aside className="welcome__panel">
          <SignInPanel compact />
          <div className="welcome__guest">
            <Button variant="secondary" onPress={() => ops.enterGuestPreviewStudio()} className="welcome__guest-button">
              {t.guestButton}
            </Button>
            <p className="welcome__guest-note">{t.guestNote}</p>
          </div>
        </aside>
      </div>
      <footer className="welcome__footer">{mainland ? MAINLAND.footer : fill(t.footer, { product })}</footer>
    </main>
  );
}
