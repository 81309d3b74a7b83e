// The community space of a cohort (the workbench's "Community" tab): header,
// latest announcement, composer, topic filter, feed and the blocked list; the
// pieces live in space/. Everything the learner and others wrote is shown as
// text, never as markup.
import { useEffect, useMemo, useSyncExternalStore } from 'react';
import { RefreshCw, Users } from 'lucide-react';
import type { BackendId } from '../../core/camps';
import type { StudioCore } from '../../core/studioCore';
import { Button, Notice, Spinner } from '../../ui';
import type { StoreApi } from '../store/storeApi';
import { communityClient } from './communityApi';
import { CommunityFlow } from './communityFlow';
import { communityTexts } from './communityTexts';
import { BlockedList } from './space/BlockedList';
import { ChipGroup } from './space/ChipGroup';
import { Composer } from './space/Composer';
import { PostItem } from './space/PostItem';
import './community.css';

export interface CommunitySpaceProps {
  core: StudioCore;
  api: StoreApi;
  cohortId: BackendId;
  /** The backend day open in the workbench (sent with new posts). */
  dayIndex: number | null;
  zeroBased: boolean;
  locale: string;
  privacyBlur: boolean;
  /** The post chord as this platform writes it: "⌘+Enter" or "Ctrl+Enter". */
  submitKey: string;
  timezoneOffset: number;
  now(): number;
}

export function CommunitySpace(props: CommunitySpaceProps) {
  const { core, api, cohortId, dayIndex, locale, now } = props;
  const flow = useMemo(
    () => new CommunityFlow({ core, client: communityClient(api, cohortId), locale, dayIndex, now }),
    // One space per cohort and day; the API and clock ports are stable enough.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [core, cohortId, dayIndex, locale],
  );
  useEffect(() => {
    void flow.load();
    return () => flow.close();
  }, [flow]);
  const state = useSyncExternalStore(flow.subscribe, flow.snapshot, flow.snapshot);
  const t = communityTexts(locale);
  const blur = props.privacyBlur ? { 'data-privacy-blurred': 'true', className: 'privacy-blurred' } : {};
  const part = { flow, state, t };

  return (
    <section className="community" aria-label={state.view.title}>
      <header className="community__header">
        <div>
          <h2 className="community__title">{state.view.title}</h2>
          <p className="community__subtitle">{state.view.subtitle}</p>
        </div>
        <div className="community__tools">
          <Button size="sm" variant="quiet" icon={Users} onPress={() => void flow.toggleBlocked()} aria-expanded={state.blockedOpen}>
            {t.blockedToggle}
          </Button>
          <Button size="sm" variant="quiet" icon={RefreshCw} busy={state.loading} onPress={() => void flow.load()}>
            {t.refresh}
          </Button>
        </div>
      </header>

      {state.view.announcement && (
        <aside className="community__announcement" {...blur}>
          <strong>{state.view.announcement.title}</strong>
          <span>{state.view.announcement.preview}</span>
        </aside>
      )}
      {state.view.banner && <Notice>{state.view.banner}</Notice>}
      {state.blockedOpen && <BlockedList {...part} core={core} timezoneOffset={props.timezoneOffset} />}
      {state.view.canPost && <Composer {...part} privacyBlur={props.privacyBlur} submitKey={props.submitKey} />}
      {state.error && <Notice tone="error">{state.error}</Notice>}
      {state.notice && <Notice tone="ok">{state.notice}</Notice>}
      {state.topicNotice && (
        <div className="community__topic-notice" role="status">
          <span>{state.topicNotice.text}</span>
          <Button size="sm" variant="quiet" onPress={() => state.topicNotice && flow.setFilter(state.topicNotice.topic)}>
            {t.viewTopic}
          </Button>
        </div>
      )}

      <ChipGroup label={t.topicFilter} chips={state.labels.topics} chosen={state.filter} onChoose={(topic) => flow.setFilter(topic)} />

      {state.loading && state.posts.length === 0 ? (
        <p className="community__quiet">
          <Spinner size={14} /> {t.feedLoading}
        </p>
      ) : state.posts.length === 0 && !state.error ? (
        <p className="community__quiet">{t.feedEmpty}</p>
      ) : (
        <ol className="community__feed">
          {state.posts.map((post) => (
            <PostItem
              key={String(post.id)}
              {...part}
              post={post}
              core={core}
              timezoneOffset={props.timezoneOffset}
              zeroBased={props.zeroBased}
              privacyBlur={props.privacyBlur}
            />
          ))}
        </ol>
      )}
      {state.cursor && (
        <Button variant="secondary" busy={state.loadingMore} onPress={() => void flow.loadMore()}>
          {state.loadingMore ? t.loading : t.loadMore}
        </Button>
      )}
    </section>
  );
}
