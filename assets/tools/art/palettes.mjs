// One calm palette per pillar. Every picture of a pillar (its discovery
// illustration and the covers of camps that train it) draws only from here,
// so the pillar reads the same across the explore feed and the camp shelf.
//   bg0/bg1  background gradient (light → slightly deeper)
//   c1..c3   accents from light to deep
//   ink      deepest tone, used sparingly for the focal shape
//   spark    a warm highlight for one small detail
export const palettes = {
  expression: { bg0: '#FBF4E9', bg1: '#F2DCC2', c1: '#F2C58F', c2: '#E19A5B', c3: '#B9672F', ink: '#6F3C1D', spark: '#FFF6E8' },
  listening: { bg0: '#EEF6F5', bg1: '#CFE4E2', c1: '#A6D1CD', c2: '#5EA6A4', c3: '#2E7478', ink: '#174247', spark: '#F4FBFA' },
  request: { bg0: '#F1F2FA', bg1: '#D5D9EF', c1: '#B3BBE8', c2: '#7C87CE', c3: '#48539C', ink: '#252B5C', spark: '#F7F8FE' },
  boundary: { bg0: '#F0F5EE', bg1: '#D2E3D1', c1: '#A9CCAF', c2: '#6DA381', c3: '#3B7356', ink: '#1E4532', spark: '#F6FBF5' },
  disagreement: { bg0: '#FBF1EC', bg1: '#F0D2C4', c1: '#EDB29A', c2: '#D37B5D', c3: '#A44A35', ink: '#5D2418', spark: '#FFF7F3' },
  cooperation: { bg0: '#F8F5E7', bg1: '#E8E0BA', c1: '#DCCE88', c2: '#B7A445', c3: '#7E7227', ink: '#443F12', spark: '#FFFCEF' },
  value: { bg0: '#F5F0F8', bg1: '#E1D4EB', c1: '#CCB3DF', c2: '#9C77BE', c3: '#694690', ink: '#37204E', spark: '#E4B95C' },
  repair: { bg0: '#FBF1F1', bg1: '#F0D3D5', c1: '#ECB1B5', c2: '#D07982', c3: '#A04854', ink: '#59212F', spark: '#D9A441' },
};

// Each camp wears the palette of the pillar it trains.
export const campPillar = {
  'concise-expression-7d': 'expression',
  'stage-presence-7d': 'expression',
  'natural-connection-7d': 'expression',
  'deep-listening-7d': 'listening',
  'options-alignment-14d': 'request',
  'graceful-refusal-7d': 'boundary',
  'calm-parenting-14d': 'boundary',
  'candid-feedback-14d': 'disagreement',
  'team-leadership-14d': 'cooperation',
  'value-negotiation-14d': 'value',
  'calm-deescalation-7d': 'repair',
  'warm-partnership-14d': 'repair',
};
