// What the learner feels while writing and while the coach answers, measured
// in jsdom with the real core and the real app root:
//  - one keystroke at a 20 000-character draft (the render of the workbench;
//    the vault write and the cloud save happen after typing pauses);
//  - the pause itself: the draft into the vault and every camp view re-derived;
//  - one streamed coach event: parsed by the core, published, rendered.
// A frame is 16.7 ms; at 50 events per second the coach has 20 ms per event.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { bench, describe } from 'vitest';
import { TOGGLE_AI_COACH_EVENT } from '../../shell/commands/commandRegistry';
import type { StudioRuntime } from '../../shell/store/feature';
import { StudioProvider } from '../../shell/store/StudioProvider';
import { studioFeatures } from '../../shell/store/studioFeatures';
import { createHarness, LINUX, settled } from '../../shell/testing/studioHarness';
import { campCore } from '../../core/camps';
import CampsWorkspace from '../CampsWorkspace';
import { fakeCampBackend } from '../testing/fakeCampBackend';

const CAMP = 'concise-expression-7d';
const session = {
  id: 'u1',
  email: 'u1@example.com',
  displayName: 'U1',
  avatarPreset: 'pine',
  accessToken: 'access-1',
  refreshToken: 'refresh-1',
  accessTokenExpiresAt: '2030-01-01T00:00:00Z',
};

const h = await createHarness({ session });
const backend = fakeCampBackend(h.transport, () => h.clock.now);
backend.addCamp({ slug: CAMP, cohortId: 11, unlockedThrough: 2 });
backend.access = [{ programSlug: CAMP, cohortId: 11 }];
let rt: StudioRuntime | undefined;
render(
  <StudioProvider core={h.core} edition={h.edition} platformInfo={LINUX} features={studioFeatures} onReady={(r) => (rt = r)}>
    <CampsWorkspace />
  </StudioProvider>,
);
while (!rt) await new Promise((r) => setTimeout(r, 10));
await settled({ ...h, rt });
act(() => rt!.set({ activeTab: 'camps', activeCampId: CAMP, activeDayIndex: 1 }));
const editor = (await screen.findByRole('textbox', { name: '写下你的真实表达' }, { timeout: 10_000 })) as HTMLTextAreaElement;
await screen.findByText('卡 1', {}, { timeout: 10_000 });

// A long draft: mixed Chinese and Latin paragraphs, 20 000 characters.
const paragraph = '先说结论：周三前能交付，只卡在财务签字这一处。I will confirm by Tuesday and flag any slip a day ahead. ';
const longDraft = paragraph.repeat(Math.ceil(20_000 / paragraph.length)).slice(0, 20_000);
act(() => {
  fireEvent.change(editor, { target: { value: longDraft } });
});
act(() => {
  window.dispatchEvent(new Event(TOGGLE_AI_COACH_EVENT));
});

let typed = 0;
describe('the workbench while writing', () => {
  bench(
    'one keystroke at a 20 000-character draft',
    () => {
      typed += 1;
      act(() => {
        fireEvent.change(editor, { target: { value: longDraft + 'x'.repeat(typed % 50) } });
      });
    },
    { iterations: 200, warmupIterations: 20 },
  );

  bench(
    'the pause after typing: the draft into the vault and the views re-derived',
    () => {
      typed += 1;
      act(() => {
        rt!.ops.updateCampDraft(`${CAMP}-d01`, longDraft + 'y'.repeat(typed % 50));
      });
    },
    { iterations: 100, warmupIterations: 10 },
  );
});

let stream = 0;
let reply = '';
describe('the coach answering', () => {
  bench(
    'one streamed event: parsed, published and rendered',
    () => {
      if (reply.length > 4000 || stream === 0) {
        stream += 1;
        reply = '';
        campCore(rt!.core, 'coachStreamOpen', { streamId: `bench-${stream}` });
      }
      const delta = '先说结论，再给一个理由。';
      reply += delta;
      const fed = campCore(rt!.core, 'coachStreamFeed', {
        streamId: `bench-${stream}`,
        chunk: `event: content.delta\ndata: ${JSON.stringify({ delta })}\n\n`,
      });
      if (!fed.ok) throw new Error(fed.error);
      act(() => {
        rt!.setSlice('camps', {
          streamingCoachReply: { campId: CAMP, text: fed.value.reply.text, assistantMessageId: 1, aiContentLabel: 'AI', lessonReferences: [] },
        });
      });
    },
    { iterations: 300, warmupIterations: 20 },
  );
});
