// Contains rendering errors: the root boundary around the whole app and a
// workspace boundary around the active workspace (recreated by its `key`
// when the learner navigates, so an error is left behind).
import { Component, type ErrorInfo, type ReactNode } from 'react';
import { AlertTriangle, Home, RotateCw } from 'lucide-react';
import type { BoundaryTexts } from '../../core/frameRules';
import type { StudioCore } from '../../core/studioCore';
import { Button } from '../../ui';

export type BoundaryScope = 'root' | 'workspace';

// When the core itself could not load, the root boundary still has words.
const WITHOUT_CORE: Record<'en' | 'zh-Hans', BoundaryTexts> = {
  en: {
    locale: 'en',
    title: 'Something went wrong',
    body: 'Your local drafts and account data are safe. Return home or reload to continue.',
    home: 'Return Home',
    reload: 'Reload',
  },
  'zh-Hans': {
    locale: 'zh-Hans',
    title: '页面遇到意外错误',
    body: '你的本地练习草稿和账号数据均已安全保留，可返回首页或重新加载页面继续使用。',
    home: '返回首页',
    reload: '重新加载',
  },
};

function textsFor(core: StudioCore | null | undefined, locale: string | undefined): BoundaryTexts {
  const documentLanguage = typeof document === 'undefined' ? '' : document.documentElement.lang || navigator.language;
  if (core) {
    const answer = core.call('errorBoundaryTexts', { locale, documentLanguage });
    if (answer.ok) return answer.value;
  }
  const lang = (locale ?? documentLanguage).toLowerCase();
  return lang.startsWith('zh') ? WITHOUT_CORE['zh-Hans'] : WITHOUT_CORE.en;
}

export interface StudioErrorBoundaryProps {
  scope: BoundaryScope;
  core?: StudioCore | null;
  locale?: string;
  /** Offered as "Return Home" when given. */
  onHome?: () => void;
  children: ReactNode;
}

interface State {
  message: string | null;
}

export class StudioErrorBoundary extends Component<StudioErrorBoundaryProps, State> {
  state: State = { message: null };

  static getDerivedStateFromError(error: unknown): State {
    const message = error instanceof Error && error.message ? error.message : 'Unexpected rendering error';
    return { message };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error(`[StudioErrorBoundary:${this.props.scope}]`, error instanceof Error ? error.message : error, info.componentStack);
  }

  private reload = () => {
    try {
      window.location.reload();
    } catch {
      this.setState({ message: null });
    }
  };

  private home = () => {
    this.setState({ message: null });
    this.props.onHome?.();
  };

  render() {
    const { message } = this.state;
    if (message === null) return this.props.children;
    const t = textsFor(this.props.core, this.props.locale);
    const { scope, onHome } = this.props;
    return (
      <div role="alert" data-testid={`studio-error-boundary-${scope}`} className={`boundary boundary--${scope}`}>
        <span className="boundary__icon" aria-hidden>
          <AlertTriangle size={26} strokeWidth={1.6} />
        </span>
        <h2 className="boundary__title">{t.title}</h2>
        <p className="boundary__body">{t.body}</p>
        <pre className="boundary__detail">{message.slice(0, 180)}</pre>
        <div className="boundary__actions">
          {onHome && (
            <Button variant="primary" icon={Home} data-testid="error-boundary-home-btn" onPress={this.home}>
              {t.home}
            </Button>
          )}
          <Button icon={RotateCw} data-testid="error-boundary-reload-btn" onPress={this.reload}>
            {t.reload}
          </Button>
        </div>
      </div>
    );
  }
}
