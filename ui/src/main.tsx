import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './ui';
import { StudioApp } from './shell/StudioApp';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <StudioApp />
    </StrictMode>,
  );
}
