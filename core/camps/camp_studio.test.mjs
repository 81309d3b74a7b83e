// Camp operations and selectors on the studio's vault, through the shipped
// WebAssembly core: drafts, shipping a whole camp to graduation, check-ins,
// the pre-camp baseline, a cloud sync and the coach's local thread.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { instantiateStudioCore } from '../../ui/src/core/wasmInstance.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.STUDIO_WASM ?? path.resolve(here, '../../build/wasm/core/studio_core.wasm');
const core = await instantiateStudioCore(fs.readFileSync(wasmPath));
const call = (name, args = {}) => {
  const answer = JSON.parse(core.call(name, JSON.stringify(args)));
  assert.equal(answer.ok, true, `${name}: ${answer.error}`);
  return answer.value;
};
const vaultValue = (key) => call('studioVaultValue', { key });

const CAMP = 'concise-expression-7d';
const NOW = Date.UTC(2026, 2, 1, 16, 30);
const BEIJING = -480;
const fresh = () => {
  call('studioOpen', { editionKey: 'wexo-cn' });
  call('studioLoadVault', { accountKey: 'guest', storedText: null });
};

test('wasm camps: drafts keep the first substantial version as the initial draft', () => {
  fresh();
  const day = `${CAMP}-d01`;
  call('updateCampDraft', { dayId: day, text: '十七个字符'.repeat(3) + '短' }); // 16 characters
  assert.equal(vaultValue('campInitialDrafts')[day], undefined);
  call('updateCampDraft', { dayId: day, text: '  第一版：周三前能交付，只差财务签字确认。  ' });
  call('updateCampDraft', { dayId: day, text: '第二版完全不同的内容，也足够长足够长足够长。' });
  assert.equal(vaultValue('campInitialDrafts')[day], '第一版：周三前能交付，只差财务签字确认。');
  assert.equal(vaultValue('campDrafts')[day], '第二版完全不同的内容，也足够长足够长足够长。');

  call('updateCampFormField', { dayId: day, field: 'minutes', value: 5 });
  call('updateCampFormField', { dayId: day, field: 'tone', value: 'soft' });
  call('updateCampFormField', { dayId: day, field: 'minutes', value: null });
  assert.deepEqual(vaultValue('campFormDrafts')[day], { tone: 'soft' });

  assert.equal(call('toggleCheckCriterion', { dayId: day, key: '首句' }).checked, true);
  assert.equal(call('toggleCheckCriterion', { dayId: day, key: '首句' }).checked, false);
  assert.deepEqual(vaultValue('checkedCriteria')[day], []);
});

test('wasm camps: shipping every day graduates once, with three check-ins and action evidence', () => {
  fresh();
  call('takePreCampBaseline', { campId: CAMP, now: NOW, locale: 'zh-Hans' });
  assert.equal(call('takePreCampBaseline', { campId: CAMP, now: NOW + 1, locale: 'zh-Hans' }).taken, false);
  for (let day = 1; day <= 7; day += 1) {
    const shipped = call('recordCampDeliverable', { campId: CAMP, dayIndex: day, content: `第 ${day} 天作业`, now: NOW, timezoneOffset: BEIJING });
    assert.equal(shipped.graduated, day === 7);
  }
  call('recordCampDeliverable', { campId: CAMP, dayIndex: 7, content: '再交一次', now: NOW + 1000, timezoneOffset: BEIJING });
  const reviews = vaultValue('postCampReviews');
  assert.deepEqual(reviews.map((r) => [r.id, r.dueDateKey]), [
    [`${CAMP}:d14`, '2026-03-16'], [`${CAMP}:d35`, '2026-04-06'], [`${CAMP}:d78`, '2026-05-19']]);
  assert.equal(vaultValue('artifacts').length, 7);
  assert.equal(vaultValue('artifacts')[0].content, '再交一次');
  const track = call('studioTrackState', { trackId: 'communication' });
  assert.equal(track.nodeStates['comm.expression.exec-brief'].actionEvidenceCount, 8);
  assert.deepEqual(track.snapshots.map((s) => [s.id, s.kind]), [[`snap-pre-${CAMP}`, 'pre_camp']]);

  const done = call('completePostCampReview', { reviewId: `${CAMP}:d14`, text: '用上了', operationId: 'op-review', now: NOW, timezoneOffset: BEIJING });
  assert.equal(done.review.reflection, '用上了');
  const queued = vaultValue('pendingEvidenceQueue');
  assert.deepEqual(queued.map((e) => [e.eventKind, e.nodeId]), [['open_expression', 'comm.expression.exec-brief']]);
  const list = call('postCampReviews', { todayKey: '2026-03-16' });
  assert.deepEqual(list.reviews.map((r) => r.state), ['done', 'scheduled', 'scheduled']);

  const failed = JSON.parse(core.call('completePostCampReview', JSON.stringify({ reviewId: 'nope', text: 'x' }))).value;
  assert.deepEqual([failed.ok, failed.error], [false, '未找到对应的结营巩固卡片。']);
});

test('wasm camps: a sync enrols, copies membership, marks backend days done and graduates from the last submission', () => {
  fresh();
  const activities = Array.from({ length: 7 }, (_, i) => ({
    id: 500 + i, dayIndex: i, unlockState: { isUnlocked: true },
    submission: { id: `s${i}`, status: 'submitted', submittedAt: `2026-02-0${1 + (i % 7)}T02:00:00.000Z` },
  }));
  call('applyCampSync', {
    runtimes: { [CAMP]: { workspace: { activities }, progress: { totalActivities: 7 } } },
    entitlements: { 'graceful-refusal-7d': { effective: true } },
    summary: { isMember: true, remainingCredits: 3, ownedProgramSlugs: ['calm-deescalation-7d'] },
    now: NOW, timezoneOffset: BEIJING,
  });
  assert.deepEqual(vaultValue('enrolledCampIds'), ['calm-deescalation-7d', CAMP, 'graceful-refusal-7d']);
  assert.equal(vaultValue('proPassActive'), true);
  assert.equal(vaultValue('campCreditsRemaining'), 3);
  assert.equal(vaultValue('completedDayIds').length, 7);
  assert.equal(vaultValue('graduatedCampDates')[CAMP], '2026-02-07T02:00:00.000Z');
  assert.equal(vaultValue('postCampReviews')[0].dueDateKey, '2026-02-21');
});

test('wasm camps: the coach thread keeps turns, forgets ids and withdraws consent locally', () => {
  fresh();
  call('appendCoachMessage', { campId: CAMP, message: { id: 'u-1', role: 'user', text: '问', attachedDraftPreview: true } });
  call('appendCoachMessage', { campId: CAMP, message: { id: 'a-1', role: 'assistant', text: '答' } });
  call('removeCoachMessage', { campId: CAMP, messageId: 'a-1' });
  call('setCoachThreadId', { campId: CAMP, threadId: 77 });
  assert.equal(vaultValue('coachThreadIds')[CAMP], '77');
  call('markCoachConsentsWithdrawn', { campId: CAMP });
  assert.deepEqual(vaultValue('coachThreads')[CAMP], [{ id: 'u-1', role: 'user', text: '问', attachedDraftPreview: false, materialState: 'withdrawn' }]);
  call('setCoachThreadId', { campId: CAMP, threadId: null });
  assert.equal(vaultValue('coachThreadIds')[CAMP], undefined);

  call('updateCampDraft', { dayId: `${CAMP}-d02`, text: '请打 13812345678 或写信 a@b.cn' });
  const turn = call('prepareCoachTurn', { campId: CAMP, dayIndex: 2, fields: [], attach: true, lessonActivityId: 9, consentedAt: '2026-03-01T00:00:00.000Z' });
  assert.equal(turn.draftContext.text, '请打 [REDACTED_PHONE] 或写信 [REDACTED_EMAIL]');
  assert.equal(call('checkCoachDraftContext', { context: turn.draftContext }).contentHash, turn.draftContext.contentHash);
  assert.equal(call('prepareCoachTurn', { campId: CAMP, dayIndex: 2, fields: [], attach: false }).draftContext, null);
});

test('wasm camps: selectors tagged with a cache tag answer again after every change', () => {
  fresh();
  const rows = () => call('campSyllabus', { campId: CAMP, cacheTag: 1 }).rows;
  assert.equal(rows()[0].state, 'open');
  call('updateCampDraft', { dayId: `${CAMP}-d01`, text: '写了一点' });
  assert.equal(rows()[0].state, 'draft');
  const figure = call('campDaySunburst', { campId: CAMP, cacheTag: 1 });
  assert.deepEqual([figure.stageSizes, figure.rays[0].stage], [[2, 3, 2], 1]);
});

test('wasm camps: a coach stream fed piece by piece through the boundary', () => {
  call('coachStreamOpen', { streamId: 's-1' });
  const body = 'event: content.delta\r\ndata: {"delta":"先说"}\r\n\r\nevent: content.delta\r\ndata: {"delta":"结论"}\r\n\r\n';
  const told = [];
  for (let at = 0; at < body.length; at += 5) {
    const fed = call('coachStreamFeed', { streamId: 's-1', chunk: body.slice(at, at + 5) });
    if (fed.told) told.push(fed.reply.text);
  }
  assert.deepEqual(told, ['先说', '先说结论']);
  assert.deepEqual(call('coachStreamFinish', { streamId: 's-1' }).text, '先说结论');
  assert.equal(JSON.parse(core.call('coachStreamFeed', JSON.stringify({ streamId: 's-1', chunk: 'x' }))).ok, false);
});
