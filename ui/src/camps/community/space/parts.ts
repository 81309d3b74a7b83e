// What the community space's pieces share: the flow, its state and the texts,
// the post's author name, the submit chord, dates and the privacy blur.
import type { KeyboardEvent } from 'react';
import type { CommunityPost } from '../../../core/community';
import type { StudioCore } from '../../../core/studioCore';
import type { CommunityFlow, CommunityState } from '../communityFlow';
import type { CommunityTexts } from '../communityTexts';

export interface Part {
  flow: CommunityFlow;
  state: CommunityState;
  t: CommunityTexts;
}

/** ⌘/Ctrl+Enter, except while an input method is still composing. */
export const isSubmitChord = (e: KeyboardEvent) => e.key === 'Enter' && (e.metaKey || e.ctrlKey) && !e.nativeEvent.isComposing;

export function authorName(author: CommunityPost['author'] | undefined, t: CommunityTexts): string {
  const name = author?.displayName?.trim();
  return name || t.userFallback(String(author?.userId ?? ''));
}

/** A backend time in the learner's time zone, or null when there is none or it is unreadable. */
export function formatWhen(core: StudioCore, value: string | null | undefined, timezoneOffset: number): string | null {
  if (!value) return null;
  const when = core.call('formatDateTime', { value, timezoneOffset });
  return when.ok ? when.value : null;
}

/** Class and marker of text the privacy blur hides. */
export const blurred = (className: string, privacyBlur: boolean) =>
  privacyBlur ? { className: `${className} privacy-blurred`, 'data-privacy-blurred': 'true' as const } : { className };
