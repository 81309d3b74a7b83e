// Calm palettes. Each pillar has one, and every discovery illustration of a
// pillar draws only from it, so the pillar reads the same across the explore
// feed. Camp covers each wear a hue of their own so the shelf never shows two
// look-alike cards; a camp shares its pillar's palette only when no other camp
// of that pillar does.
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
  // Camp-only hues, placed in the gaps between the pillar hues.
  sky: { bg0: '#EEF5FB', bg1: '#D3E4F2', c1: '#A9CBE8', c2: '#5F9ED3', c3: '#2F6DA3', ink: '#173C5E', spark: '#FFF6E4' },
  orchid: { bg0: '#F9F0F7', bg1: '#EAD0E5', c1: '#DDA9D3', c2: '#B85AA6', c3: '#83357A', ink: '#45183F', spark: '#F3CF73' },
  leaf: { bg0: '#F4F7EA', bg1: '#E0E9C7', c1: '#C7DA97', c2: '#94B54E', c3: '#5F7C26', ink: '#334413', spark: '#FFF8E2' },
  berry: { bg0: '#FBEFF3', bg1: '#F1D0DB', c1: '#EDA5BC', c2: '#D35C80', c3: '#A02E55', ink: '#55152F', spark: '#F6D58A' },
};
