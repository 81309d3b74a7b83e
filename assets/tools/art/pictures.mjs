// Which scene and palette every picture uses. Each camp cover has a scene and a
// hue of its own; no cover repeats the scene of its pillar's discovery picture.

// Camp id → [scene, palette].
export const covers = {
  'concise-expression-7d': ['concise', 'expression'],
  'stage-presence-7d': ['spotlight', 'orchid'],
  'natural-connection-7d': ['connection', 'sky'],
  'deep-listening-7d': ['heard', 'listening'],
  'options-alignment-14d': ['converge', 'request'],
  'graceful-refusal-7d': ['refusal', 'boundary'],
  'calm-parenting-14d': ['shelter', 'leaf'],
  'candid-feedback-14d': ['candid', 'disagreement'],
  'team-leadership-14d': ['formation', 'cooperation'],
  'value-negotiation-14d': ['balance', 'value'],
  'calm-deescalation-7d': ['settle', 'repair'],
  'warm-partnership-14d': ['pair', 'berry'],
};

// Pillar code → scene; the palette is the pillar's own.
export const discoveries = {
  expression: 'clarity',
  listening: 'ripples',
  request: 'bridge',
  boundary: 'ring',
  disagreement: 'overlap',
  cooperation: 'trio',
  value: 'steps',
  repair: 'mend',
};
