import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { SkeletonApp } from './shell/SkeletonApp';
import './shell/studio.css';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <SkeletonApp />
    </StrictMode>,
  );
}
