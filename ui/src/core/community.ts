// Records of a cohort's community space as the backend sends them and as the
// core's rules hand them back (core/camps/community_rules.cpp).
import type { BackendId } from './camps';

export interface CommunityAuthor {
  userId: BackendId;
  displayName?: string;
  avatarPreset?: string;
  role?: string;
}

export interface CommunityPost {
  id: BackendId;
  author: CommunityAuthor;
  createdAt?: string;
  dayIndex?: number | null;
  topicTag?: string;
  body: string;
  likeCount?: number;
  likedByMe?: boolean;
  commentCount?: number;
  isMine?: boolean;
}

export interface CommunityComment {
  id: BackendId;
  author: CommunityAuthor;
  createdAt?: string;
  body: string;
  isMine?: boolean;
}

export interface BlockedUser {
  id: BackendId | null;
  userId: BackendId;
  displayName?: string;
  createdAt?: string;
}

export interface CommunitySummary {
  cohort?: { name?: string };
  space?: { memberCount?: number; announcementCount?: number };
  latestAnnouncement?: { title?: string; preview?: string } | null;
  permissions?: { canPost?: boolean; canComment?: boolean; isMuted?: boolean };
}

export interface CommunityLabels {
  topics: Array<{ id: string; label: string }>;
  reasons: Array<{ code: string; label: string }>;
  roles: Record<string, string>;
}

export interface CommunitySpaceView {
  title: string;
  subtitle: string;
  announcement: { title: string; preview: string } | null;
  canPost: boolean;
  canReply: boolean;
  banner: string | null;
}

/** A text checked for sending: the request body, or why it cannot be sent. */
export type CommunityDraft<Body> = { ok: true; body: Body } | { ok: false; message: string };

export type PostBody = { body: string; dayIndex?: number; topicTag?: string };
export type ReportBody = { targetType: 'post' | 'comment'; targetId: BackendId; reasonCode: string; note?: string };
export type RepliesByPost = Record<string, CommunityComment[]>;
