// The avatar circle of a preset (an unknown key shows the first preset).
import presets from '../../../../content/avatars.json';

export interface AvatarPreset {
  key: string;
  label: string;
  labelEn: string;
  background: string;
  foreground: string;
  glyph: string;
}

export const AVATAR_PRESETS: readonly AvatarPreset[] = presets;

export const avatarPreset = (key: string | null | undefined): AvatarPreset =>
  AVATAR_PRESETS.find((p) => p.key === key) ?? AVATAR_PRESETS[0];

export function AvatarBadge({ preset, size = 40 }: { preset: string | null | undefined; size?: number }) {
  const p = avatarPreset(preset);
  return (
    <span
      className="avatar"
      aria-hidden
      style={{ width: size, height: size, background: p.background, color: p.foreground, fontSize: Math.round(size * 0.45) }}
    >
      {p.glyph}
    </span>
  );
}
