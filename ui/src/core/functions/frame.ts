// Core functions of the workspace frame's rules (core/shell/frame_functions.cpp).
import type { BoundaryTexts, KeyPressInput, PaletteArgs, PaletteGroups, PaletteItem, PillInput, ProgressPill, TitlePhase } from '../frameRules';
import { fn } from './signature';

export const frameFunctions = {
  shortcutCommand: fn<KeyPressInput, string | null>(),
  windowTitle: fn<{ phase: TitlePhase; tab?: string; locale: string; productName: string; editionId?: string }, string>(),
  errorBoundaryTexts: fn<{ locale?: string; chinese?: boolean; documentLanguage?: string }, BoundaryTexts>(),
  progressPill: fn<PillInput & { locale: string; editionId?: string }, ProgressPill>(),
  buildPaletteItems: fn<PaletteArgs, PaletteItem[]>(),
  filterPaletteItems: fn<{ items: PaletteItem[]; query: string }, PaletteGroups>(),
};
