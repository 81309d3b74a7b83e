// The session of the signed-in learner (`AuthSession`), as the host stores it.

export interface AuthSession {
  id: string;
  email: string;
  phone: string | null;
  loginEmail: string | null;
  displayName: string;
  bio: string | null;
  avatarPreset: string;
  accessToken?: string;
  refreshToken?: string;
  accessTokenExpiresAt?: string;
  refreshTokenExpiresAt?: string;
  deviceName?: string;
  /** True only for the guest preview, which is never stored. */
  isOfflineLocalPreview?: boolean;
  /** End of the annual membership, added after a sync. */
  membershipValidUntil?: string;
}

/** The guest preview session of "Explore instantly". */
export function guestPreviewSession(chinese: boolean): AuthSession {
  return {
    id: 'guest',
    email: '',
    phone: null,
    loginEmail: null,
    displayName: chinese ? '访客探索' : 'Guest Studio',
    bio: null,
    avatarPreset: 'pine',
    isOfflineLocalPreview: true,
  };
}

export const isGuestSession = (session: AuthSession | null): boolean => session?.isOfflineLocalPreview === true;

/** The access token of a real signed-in session, else undefined. */
export function accessTokenOf(session: AuthSession | null): string | undefined {
  if (!session || session.isOfflineLocalPreview) return undefined;
  return session.accessToken || undefined;
}

/** "user_{id}" for a real session, "guest" for none or the guest preview. */
export function vaultAccountKey(session: AuthSession | null): string {
  return session && !session.isOfflineLocalPreview && session.id ? `user_${session.id}` : 'guest';
}
