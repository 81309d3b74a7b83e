// The composer: a topic, the text (up to 4000 characters) and ⌘/Ctrl+Enter to post.
import { Send } from 'lucide-react';
import { useState } from 'react';
import { Button } from '../../../ui';
import { ChipGroup } from './ChipGroup';
import { blurred, isSubmitChord, type Part } from './parts';

export const MAX_POST_CHARS = 4000;

/** `submitKey` names the chord as this platform writes it ("⌘+Enter", "Ctrl+Enter"). */
export function Composer({ flow, state, t, privacyBlur, submitKey }: Part & { privacyBlur: boolean; submitKey: string }) {
  const [text, setText] = useState('');
  const [topic, setTopic] = useState('daily_work');
  const busy = state.busy.includes('post');
  const send = async () => {
    if (await flow.post(text, topic)) setText('');
  };
  return (
    <form
      className="community__composer"
      onSubmit={(e) => {
        e.preventDefault();
        void send();
      }}
    >
      <label className="community__composer-title" htmlFor="community-composer">
        {t.composerTitle}
      </label>
      <ChipGroup label={t.composerTopic} chips={state.labels.topics.filter((x) => x.id !== 'all')} chosen={topic} onChoose={setTopic} />
      <textarea
        id="community-composer"
        {...blurred('community__editor', privacyBlur)}
        rows={4}
        maxLength={MAX_POST_CHARS}
        value={text}
        placeholder={t.composerPlaceholder(submitKey)}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (isSubmitChord(e)) {
            e.preventDefault();
            void send();
          }
        }}
      />
      <div className="community__composer-actions">
        <span className="community__count">
          {text.length} / {MAX_POST_CHARS}
        </span>
        <Button type="submit" variant="primary" icon={Send} busy={busy} isDisabled={busy || text.trim() === ''}>
          {t.post}
        </Button>
      </div>
    </form>
  );
}
