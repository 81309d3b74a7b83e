// Core functions of the community space (core/camps/store_functions.cpp).
import type { BackendId } from '../camps';
import type {
  BlockedUser,
  CommunityAuthor,
  CommunityDraft,
  CommunityLabels,
  CommunityPost,
  CommunitySpaceView,
  CommunitySummary,
  PostBody,
  RepliesByPost,
  ReportBody,
} from '../community';
import { fn } from './signature';

export const communityFunctions = {
  communityLabels: fn<{ locale: string }, CommunityLabels>(),
  communitySpaceView: fn<{ summary: CommunitySummary | null; locale: string }, CommunitySpaceView>(),
  communityPostDraft: fn<
    { text: string; topicTag: string; dayIndex: number | null; locale: string },
    CommunityDraft<PostBody>
  >(),
  communityReplyDraft: fn<{ text: string; locale: string }, CommunityDraft<{ body: string }>>(),
  communityAfterPost: fn<
    { posts: CommunityPost[]; post: unknown; filter: string; locale: string },
    { posts: CommunityPost[]; notice: { text: string; topic: string } | null }
  >(),
  communityMergePosts: fn<
    { current: CommunityPost[]; page: unknown; append: boolean; blocked: BlockedUser[] },
    CommunityPost[]
  >(),
  communityBlock: fn<
    {
      posts: CommunityPost[];
      replies: RepliesByPost;
      blocked: BlockedUser[];
      user: Pick<CommunityAuthor, 'userId' | 'displayName'>;
      now: number;
      locale: string;
    },
    { posts: CommunityPost[]; replies: RepliesByPost; blocked: BlockedUser[]; notice: string }
  >(),
  communityUnblock: fn<
    { blocked: BlockedUser[]; userId: BackendId; locale: string },
    { blocked: BlockedUser[]; notice: string }
  >(),
  communityDayBadge: fn<{ dayIndex: number | null | undefined; zeroBased: boolean; locale: string }, string | null>(),
  communityReportBody: fn<
    { targetType: 'post' | 'comment'; targetId: BackendId; reasonCode: string; note?: string },
    CommunityDraft<ReportBody>
  >(),
};
