// Mounts the studio: the app root in React's strict mode.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './ui';
import { markLaunch } from './shell/launchMarks';
import { StudioApp } from './shell/StudioApp';

// A development build may open another edition (`?edition=zentrova-global`);
// the packaged studio always opens its own.
const editionKey = import.meta.env.DEV ? (new URLSearchParams(window.location.search).get('edition') ?? undefined) : undefined;

markLaunch('entry');
const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <StudioApp editionKey={editionKey} />
    </StrictMode>,
  );
}
