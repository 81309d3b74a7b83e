// The brand mark (a sail over a small wave on a deep green tile) and the
// status-item glyph (the same sail, drawn for 44 px).

const SAIL_MAIN = 'M238 118C318 168 370 252 384 350H238Z';
const SAIL_JIB = 'M216 160C184 220 160 288 150 350H216Z';
const MAST = 'M226 104V364';
const WAVE = 'M108 398C156 376 196 376 244 398S332 420 404 392';

export function brandMark() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
<defs>
<linearGradient id="tile" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#3A8A70"/><stop offset="1" stop-color="#1D4A52"/></linearGradient>
<radialGradient id="light" cx="0.3" cy="0.22" r="0.7"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.22"/><stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>
</defs>
<rect width="512" height="512" rx="112" fill="url(#tile)"/>
<rect width="512" height="512" rx="112" fill="url(#light)"/>
<path d="${MAST}" stroke="#F4FBF7" stroke-width="12" stroke-linecap="round"/>
<path d="${SAIL_MAIN}" fill="#F4FBF7"/>
<path d="${SAIL_JIB}" fill="#F4FBF7" fill-opacity="0.72"/>
<path d="${WAVE}" fill="none" stroke="#E9B45C" stroke-width="18" stroke-linecap="round"/>
</svg>
`;
}

// Mid-tone fill so the glyph holds on light and dark panels; the pale halo
// lifts its edge on dark ones.
export function trayIcon() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="44" height="44" viewBox="88 72 336 360">
<g stroke="#F2F7F4" stroke-opacity="0.85" stroke-width="30" stroke-linejoin="round" stroke-linecap="round" fill="none">
<path d="${SAIL_MAIN}"/><path d="${SAIL_JIB}"/><path d="${MAST}"/><path d="${WAVE}"/>
</g>
<path d="${MAST}" stroke="#2C7A64" stroke-width="16" stroke-linecap="round"/>
<path d="${SAIL_MAIN}" fill="#2C7A64"/>
<path d="${SAIL_JIB}" fill="#2C7A64"/>
<path d="${WAVE}" fill="none" stroke="#2C7A64" stroke-width="22" stroke-linecap="round"/>
</svg>
`;
}

// The status-item glyph as a symbolic icon: one flat colour, fills only, so a
// panel can repaint it in its own foreground colour (light or dark theme).
// The wave is drawn as a filled band because symbolic recolouring only
// touches fills.
const WAVE_BAND =
  'M108 387C156 365 196 365 244 387C292 409 332 409 404 381A11 11 0 0 1 404 403' +
  'C332 431 292 431 244 409C196 387 156 387 108 409A11 11 0 0 1 108 387Z';

export function trayIconSymbolic() {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="76 72 360 360">
<g fill="#2e3436">
<path d="${SAIL_MAIN}"/><path d="${SAIL_JIB}"/><rect x="218" y="104" width="16" height="260" rx="8"/><path d="${WAVE_BAND}"/>
</g>
</svg>
`;
}
