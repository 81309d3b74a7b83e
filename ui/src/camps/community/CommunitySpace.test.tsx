// The community space on screen: what others wrote is shown as text,
// ⌘/Ctrl+Enter posts from the composer, a like is a toggle, the topic filter
// is a radio group worked by the arrow keys.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { StudioCore } from '../../core/studioCore';
import { loadTestCore } from '../../core/testing/loadTestCore';
import { ok, scriptedStoreApi } from '../store/testing/scriptedStoreApi';
import { communityPaths } from './communityApi';
import { CommunitySpace } from './CommunitySpace';

let core: StudioCore;
beforeAll(async () => {
  core = await loadTestCore();
});
afterEach(cleanup);

const paths = communityPaths('c-9');
const hostile = '<img src=x onerror="window.__owned=1"><b>bold</b>';

function mount() {
  const backend = scriptedStoreApi();
  backend.on(paths.summary, ok({ cohort: { name: '班级' }, permissions: { canPost: true, canComment: true } }));
  backend.on(paths.posts(null, 'all'), ok({ items: [{ id: 'p1', author: { userId: 'u1', displayName: '<i>A</i>' }, body: hostile, commentCount: 0 }] }));
  const view = render(
    <CommunitySpace core={core} api={backend.api} cohortId="c-9" dayIndex={0} zeroBased locale="zh-Hans" privacyBlur={false} submitKey="Ctrl+Enter" timezoneOffset={-480} now={() => 0} />,
  );
  return { backend, view };
}

describe('community space', () => {
  it('shows posts and names as text, never as markup', async () => {
    const { view } = mount();
    expect(await screen.findByText(hostile)).toBeTruthy();
    expect(screen.getByText('<i>A</i>')).toBeTruthy();
    expect(view.container.querySelector('.community__feed img, .community__feed b, .community__feed i')).toBeNull();
  });

  it('a like is a toggle button, named with its count and pressed once liked', async () => {
    const { backend } = mount();
    backend.on(paths.like('p1'), ok({ likeCount: 1, likedByMe: true }));
    const like = await screen.findByRole('button', { name: '点赞 0' });
    expect(like.getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(like);
    const liked = await screen.findByRole('button', { name: '点赞 1' });
    expect(liked.getAttribute('aria-pressed')).toBe('true');
    expect(backend.callsTo(paths.like('p1'))[0].options.method).toBe('PUT');
  });

  it('Ctrl+Enter posts the composer text, except while an input method composes', async () => {
    const { backend } = mount();
    backend.on(paths.newPost, ok({ post: { id: 'p2', author: { userId: 'me' }, topicTag: 'daily_work', body: '今天的尝试', isMine: true } }));
    const editor = await screen.findByPlaceholderText(/（Ctrl\+Enter 快速发布）/);
    fireEvent.change(editor, { target: { value: '今天的尝试' } });
    fireEvent.keyDown(editor, { key: 'Enter', ctrlKey: true, isComposing: true });
    expect(backend.callsTo(paths.newPost)).toHaveLength(0);
    fireEvent.keyDown(editor, { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(backend.callsTo(paths.newPost)).toHaveLength(1));
    expect(backend.callsTo(paths.newPost)[0].options.body).toEqual({ body: '今天的尝试', dayIndex: 0, topicTag: 'daily_work' });
    await waitFor(() => expect((editor as HTMLTextAreaElement).value).toBe(''));
  });

  it('the topic filter is one tab stop, and an arrow key picks the next topic', async () => {
    const { backend } = mount();
    const group = await screen.findByRole('radiogroup', { name: '按分类筛选' });
    const topics = within(group).getAllByRole('radio') as HTMLInputElement[];
    expect(topics.length).toBeGreaterThan(1);
    expect(topics.map((t) => t.checked)).toEqual(topics.map((_, i) => i === 0));
    expect(topics.filter((t) => t.tabIndex >= 0)).toEqual([topics[0]]);
    const next = topics[1].value;
    backend.on(paths.posts(null, next), ok({ items: [] }));
    fireEvent.keyDown(topics[0], { key: 'ArrowRight' });
    await waitFor(() => expect(topics[1].checked).toBe(true));
    await waitFor(() => expect(backend.callsTo(paths.posts(null, next))).toHaveLength(1));
  });
});
