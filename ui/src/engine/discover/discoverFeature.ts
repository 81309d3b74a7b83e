// The discover workspace on the app root: which of its tabs is open, the
// current act's answers (kept in memory for the act insight and the
// completion card), and the operations of the explore feed, node checks and
// the growth map. Every operation answers { ok, error? }; answers that arrive
// while one is being recorded, or once the act is complete, are ignored.
import {
  actInsightDue,
  exploreAnswerRecord,
  readActInsight,
  studioCalibrationTarget,
  studioCheckStart,
  type ActInsight,
  type AnswerRecord,
} from '../../core/discover';
import {
  advanceExplorationGroup,
  overrideNodeSubjectiveSlot,
  recordCampGraduationEvent,
  recordExploreCardV3,
  submitQuizBatchV3,
  undoLastSwipe,
  updatePersonKernel,
  voteNodeCampWanted,
  type QuizAnswer,
  type QuizScene,
} from '../../core/learner';
import type { SwipeCard } from '../../core/trackView';
import { defineFeature, type OpResult, type StudioRuntime } from '../../shell/store/feature';
import { selectActiveTrackId, selectLocale, viewOf } from '../../shell/store/selectors';
import { selectExploreFeed, selectGrowthMap, selectTrackView, selectVersionNow } from './discoverSelectors';

export type DiscoverTab = 'explore' | 'map' | 'check';

export interface ActMemory {
  /** "<trackId>:act-<n>"; the records belong to this act. */
  key: string;
  records: AnswerRecord[];
  insight: (ActInsight & { actKey: string }) | null;
  insightRequested: boolean;
  rolePickerSkipped: boolean;
}

export interface DiscoverSlice {
  tab: DiscoverTab;
  /** The pillar the full map opens at (set when another view opens it). */
  mapPillarId: string | null;
  /** Bumped after each recorded answer: the map tab is ringed briefly. */
  answerPulse: number;
  exploreError: string | null;
  /** The card undo brought back: its text is shown at once. */
  undoneCardId: string | null;
  /** Bumped by every check request, so asking for the same node again restarts it. */
  checkSeq: number;
  act: ActMemory;
}

export interface ExploreAnswer {
  card: SwipeCard;
  rawU: number;
  duelPresentedSlot?: 'top' | 'bottom';
  activeDwellMs: number;
  afkCount: number;
  postAfkMs: number | null;
}

export const ACT_INSIGHT_TIMEOUT_MS = 3500;

const emptyAct = (key = ''): ActMemory => ({ key, records: [], insight: null, insightRequested: false, rolePickerSkipped: false });

const initialSlice = (): DiscoverSlice => ({
  tab: 'explore',
  mapPillarId: null,
  answerPulse: 0,
  exploreError: null,
  undoneCardId: null,
  checkSeq: 0,
  act: emptyAct(),
});

const done = { ok: true } as const;
const fail = (error: string): OpResult => ({ ok: false, error });

function discoverOperations(rt: StudioRuntime) {
  const slice = () => rt.slice('discover');
  const chinese = () => selectLocale(viewOf(rt)) === 'zh-Hans';
  const identity = () => ({ operationId: rt.newId(), now: rt.now() });
  let recording = false;

  /** The act memory for the act now running (a new key starts an empty one). */
  const currentAct = (): ActMemory => {
    const feed = selectExploreFeed(viewOf(rt));
    const act = slice().act;
    return feed && act.key !== feed.actKey ? emptyAct(feed.actKey) : act;
  };

  async function requestActInsight(act: ActMemory) {
    const trackId = selectActiveTrackId(viewOf(rt));
    const feed = selectExploreFeed(viewOf(rt));
    if (!feed) return;
    const answer = await rt.api(`/api/v2/tracks/${encodeURIComponent(trackId)}/act-insight`, {
      method: 'POST',
      auth: 'learner',
      timeoutMs: ACT_INSIGHT_TIMEOUT_MS,
      body: { locale: selectLocale(viewOf(rt)), actNumber: feed.actNumber, items: act.records },
    });
    if (!answer.ok) return;
    const insight = readActInsight(rt.core, answer.data);
    if (!insight.ok || !insight.value || !insight.value.insight) return;
    const kept = { ...insight.value, actKey: act.key };
    rt.setSlice('discover', (s) => (s.act.key === act.key ? { act: { ...s.act, insight: kept } } : {}));
  }

  return {
    setDiscoverTab(tab: DiscoverTab, mapPillarId?: string | null): OpResult {
      rt.setSlice('discover', mapPillarId !== undefined ? { tab, mapPillarId } : { tab });
      return done;
    },

    async recordExploreAnswer(answer: ExploreAnswer): Promise<OpResult> {
      if (recording) return fail('busy');
      const feed = selectExploreFeed(viewOf(rt));
      if (!feed || feed.mirrorReveal || !feed.cards.some((c) => c.id === answer.card.id)) return fail('stale');
      // Recording is synchronous: nothing renders before it ends, so the flag
      // stays here (an answer from a listener of the store is refused) and
      // the store is told once, with the outcome.
      recording = true;
      try {
        const u = Math.max(0, Math.min(1, answer.rawU));
        const result = recordExploreCardV3(rt.core, {
          ...identity(),
          cardId: answer.card.id,
          nodeId: answer.card.nodeId,
          axisId: answer.card.axisID,
          modality: answer.card.modality,
          rawInputU: u,
          ...(answer.duelPresentedSlot ? { duelPresentedSlot: answer.duelPresentedSlot } : {}),
          activeDwellMs: answer.activeDwellMs,
          afkCount: answer.afkCount,
          ...(answer.postAfkMs !== null ? { postAfkMs: answer.postAfkMs } : {}),
        });
        if (!result.ok) {
          const error = result.error || (chinese() ? '这张卡尚未同步，请稍后重试。' : 'Sync pending.');
          rt.setSlice('discover', { exploreError: error });
          return fail(error);
        }
        const act = currentAct();
        const track = selectTrackView(viewOf(rt));
        const direction = track?.axes.find((a) => a.id === answer.card.axisID)?.title ?? answer.card.axisID;
        const record = exploreAnswerRecord(rt.core, {
          card: answer.card,
          directionLabel: direction,
          rawU: u,
          activeDwellMs: answer.activeDwellMs,
          locale: selectLocale(viewOf(rt)),
        });
        const records = record.ok
          ? [...act.records.filter((r) => r.cardId !== answer.card.id), record.value]
          : act.records;
        const due = record.ok && feed.actTargetCount === 10 && !act.insightRequested
          ? actInsightDue(rt.core, feed.actTargetCount, records, act.insightRequested)
          : null;
        const nextAct: ActMemory = { ...act, records, insightRequested: act.insightRequested || (due?.ok === true && due.value) };
        rt.setSlice('discover', (s) => ({ act: nextAct, answerPulse: s.answerPulse + 1, undoneCardId: null, exploreError: null }));
        rt.commitVault();
        if (nextAct.insightRequested && !act.insightRequested) void requestActInsight(nextAct);
        return done;
      } finally {
        recording = false;
      }
    },

    undoExploreAnswer(): OpResult {
      const result = undoLastSwipe(rt.core, identity());
      if (!result.ok) {
        const error = result.error || (chinese() ? '暂时无法返回上一张卡片。' : 'Cannot go back to previous card.');
        rt.setSlice('discover', { exploreError: error });
        return fail(error);
      }
      const undone = result.value.undoneCardId;
      rt.setSlice('discover', (s) => ({
        exploreError: null,
        undoneCardId: undone,
        act: { ...s.act, records: s.act.records.filter((r) => r.cardId !== undone) },
      }));
      rt.commitVault();
      return done;
    },

    advanceExploreAct(): OpResult {
      const result = advanceExplorationGroup(rt.core);
      if (!result.ok) {
        const error = chinese() ? '下一组暂时无法开启。' : 'Cannot start next set.';
        rt.setSlice('discover', { exploreError: error });
        return fail(error);
      }
      rt.setSlice('discover', { act: emptyAct(), exploreError: null });
      rt.commitVault();
      return done;
    },

    skipRolePicker(): OpResult {
      rt.setSlice('discover', () => ({ act: { ...currentAct(), rolePickerSkipped: true } }));
      return done;
    },

    /** Stores the chosen roles (["workplace"] when none) as confirmed. */
    confirmRoles(activeRoles: string[]): OpResult {
      const result = updatePersonKernel(rt.core, {
        activeRoles: activeRoles.length > 0 ? activeRoles : ['workplace'],
        mutedRoles: [],
        rolesConfirmed: true,
      });
      rt.commitVault();
      return result.ok ? done : fail(result.error);
    },

    /** Sets the check target (null clears it); the scene is resolved against the map. */
    startNodeCalibration(nodeId: string | null, scene: QuizScene = 'diagnostic'): OpResult {
      if (nodeId === null) {
        rt.set({ calibratingNodeId: null, calibratingAxisId: null, calibratingScene: 'diagnostic' });
        return done;
      }
      const view = viewOf(rt);
      const start = studioCheckStart(rt.core, { nodeId, scene, locale: selectLocale(view), now: selectVersionNow(view) });
      if (!start.ok) return fail(start.error);
      if (!start.value.nodeId) return fail(`Unknown node: ${nodeId}`);
      rt.set({ calibratingNodeId: start.value.nodeId, calibratingAxisId: start.value.axisId, calibratingScene: start.value.scene });
      rt.setSlice('discover', (d) => ({ checkSeq: d.checkSeq + 1 }));
      return done;
    },

    /** Checks a pillar (its highest-priority node) or a node; null clears the target. */
    setCalibratingAxisId(id: string | null): OpResult {
      if (id === null) {
        rt.set({ calibratingNodeId: null, calibratingAxisId: null });
        return done;
      }
      const view = viewOf(rt);
      const target = studioCalibrationTarget(rt.core, { id, locale: selectLocale(view), now: selectVersionNow(view) });
      if (!target.ok) return fail(target.error);
      if (!target.value) return fail(`Unknown pillar: ${id}`);
      rt.set({ calibratingNodeId: target.value.nodeId, calibratingAxisId: target.value.axisId, calibratingScene: target.value.scene });
      rt.setSlice('discover', (d) => ({ checkSeq: d.checkSeq + 1 }));
      return done;
    },

    /** Opens the check tab on a node. */
    openNodeCheck(nodeId: string, scene: QuizScene = 'diagnostic'): OpResult {
      const started = rt.ops.startNodeCalibration(nodeId, scene);
      if (started.ok) rt.setSlice('discover', { tab: 'check' });
      return started;
    },

    submitNodeCheck(args: { nodeId: string; scene: QuizScene; answers: QuizAnswer[]; graduationFeelSliderU?: number }): OpResult {
      if (args.answers.length === 0) return fail('请先完成本题选择。');
      const result = submitQuizBatchV3(rt.core, { ...identity(), ...args });
      if (!result.ok) {
        rt.commitVault();
        return fail(result.error || (chinese() ? '测评结果同步失败，请重试。' : 'Failed to save check.'));
      }
      if (args.scene === 'camp_retest') recordCampGraduationEvent(rt.core, { ...identity(), nodeId: args.nodeId });
      rt.commitVault();
      return done;
    },

    setCompareSnapshotId(id: string | null): OpResult {
      rt.set({ compareSnapshotId: id });
      return done;
    },

    /** Exposure overrides of the node drawer: 0.92 "high exposure", 0.05 mutes, 0.85 unmutes. */
    setNodeExposure(nodeId: string, value: number): OpResult {
      const result = overrideNodeSubjectiveSlot(rt.core, { ...identity(), nodeId, slot: 'exposure', value });
      rt.commitVault();
      return result.ok ? done : fail(result.error);
    },

    voteNodeCampWanted(nodeId: string): OpResult {
      const result = voteNodeCampWanted(rt.core, { ...identity(), nodeId });
      rt.commitVault();
      return result.ok ? done : fail(result.error);
    },
  };
}

export type DiscoverOperations = ReturnType<typeof discoverOperations>;

declare module '../../shell/store/feature' {
  interface FeatureSlices {
    discover: DiscoverSlice;
  }
  interface StudioOperations extends DiscoverOperations {}
}

export const discoverFeature = defineFeature({
  key: 'discover',
  initialState: initialSlice,
  operations: discoverOperations,
  // The palette lists the track's scenarios and pillars; choosing one opens its check.
  palette(rt) {
    const map = selectGrowthMap(viewOf(rt));
    if (!map) return {};
    const pillars = new Map(map.pillars.map((p) => [p.id, p.title]));
    return {
      nodes: map.nodes.map((n) => ({ id: n.id, title: n.title, summary: n.summary, pillarTitle: pillars.get(n.pillarId) })),
      axes: map.pillars.map((p) => ({ id: p.id, title: p.title, summary: p.summary })),
    };
  },
  paletteHandlers: {
    node: (rt, item) => {
      rt.ops.setActiveTab('discover');
      rt.ops.openNodeCheck(item.target);
    },
    axis: (rt, item) => {
      rt.ops.setActiveTab('discover');
      if (rt.ops.setCalibratingAxisId(item.target).ok) rt.ops.setDiscoverTab('check');
    },
  },
  onSignOut(rt) {
    rt.setSlice('discover', { act: emptyAct(), exploreError: null });
  },
});
