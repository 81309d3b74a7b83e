// The command palette (⌘K): a search field over every workspace, action,
// camp and growth-map topic. Filtering is the core's; the list's keyboard
// behaviour (arrows, Enter, hover) and its virtualisation are React Aria's.
import './palette.css';
import { Search } from 'lucide-react';
import { useMemo, useState, type KeyboardEvent } from 'react';
import {
  Autocomplete,
  Dialog,
  Header,
  Input,
  ListLayout,
  Virtualizer,
  Menu,
  MenuItem,
  MenuSection,
  Modal,
  ModalOverlay,
  SearchField,
} from 'react-aria-components';
import { filterPaletteItems, type PaletteGroups, type PaletteItem } from '../../core/frameRules';
import { valueOr } from '../../result';
import { selectCopy } from '../store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../store/StudioProvider';
import { fill, useTexts, type Bilingual } from '../texts';
import { useCommands } from '../frame/commandsContext';
import { paletteItems } from './paletteItems';

const texts = {
  empty: { zh: '没有找到匹配的页面、训练营或沟通场景', en: 'No matching commands, camps, or topics' },
  count: { zh: '{n} 项', en: '{n} results' },
  label: { zh: '命令面板', en: 'Command palette' },
} satisfies Record<string, Bilingual>;

const NO_GROUPS: PaletteGroups = { count: 0, groups: [] };

// Rows have fixed heights, so the list lays them out without measuring and
// renders only those in view: a keystroke costs the same for 10 results or 1 000.
const LAYOUT = { rowHeight: 40, headingHeight: 32, padding: 8 };

function PaletteBody({ onClose }: { onClose: () => void }) {
  const rt = useStudioRuntime();
  const commands = useCommands();
  const t = useTexts(texts);
  const copy = useStudioSelector(selectCopy);
  // Items are built once per opening, from the state at that moment.
  const [items] = useState<PaletteItem[]>(() => paletteItems(rt));
  const [query, setQuery] = useState('');
  const result = useMemo(() => valueOr(filterPaletteItems(rt.core, items, query), NO_GROUPS), [rt.core, items, query]);
  const byId = useMemo(() => new Map(items.map((item) => [item.id, item])), [items]);

  const runItem = (id: string) => {
    const item = byId.get(id);
    onClose();
    if (item) commands.runPaletteItem(item);
  };

  return (
    <Autocomplete inputValue={query} onInputChange={setQuery}>
      <SearchField className="palette__search" aria-label={copy.cmdPalettePlaceholder} autoFocus>
        <Search aria-hidden size={18} className="palette__search-icon" />
        <Input className="palette__input" placeholder={copy.cmdPalettePlaceholder} />
        <span className="palette__count tabular" aria-live="polite">
          {fill(t.count, { n: result.count })}
        </span>
      </SearchField>
      <Virtualizer layout={ListLayout} layoutOptions={LAYOUT}>
      <Menu
        className="palette__list"
        aria-label={t.label}
        autoFocus="first"
        onAction={(key) => runItem(String(key))}
        renderEmptyState={() => <p className="palette__empty">{t.empty}</p>}
      >
        {result.groups.map((group) => (
          <MenuSection key={group.category} id={`group:${group.category}`} className="palette__group">
            <Header className="palette__category">{group.category}</Header>
            {group.items.map((item) => (
              <MenuItem key={item.id} id={item.id} textValue={item.label} className="palette__item">
                <span className="palette__row">
                  <span className="palette__label">{item.label}</span>
                  {item.hint && <kbd className="palette__hint">{item.hint}</kbd>}
                </span>
              </MenuItem>
            ))}
          </MenuSection>
        ))}
      </Menu>
      </Virtualizer>
    </Autocomplete>
  );
}

export function CommandPalette() {
  const ops = useStudioOperations();
  const t = useTexts(texts);
  const open = useStudioSelector(({ state }) => state.overlay === 'palette');
  const close = () => ops.setOverlay(null);
  const closeOnEscape = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    close();
  };
  return (
    <ModalOverlay isOpen={open} onOpenChange={(next) => !next && close()} isDismissable className="ui-overlay palette-overlay">
      <Modal className="ui-modal palette">
        <Dialog className="palette__dialog" aria-label={t.label}>
          {/* One Escape closes the palette, even over a query (the search
              field alone would clear the query first); the focus then goes
              back to where it was when the palette opened. */}
          <div className="palette__body" onKeyDownCapture={closeOnEscape}>
            <PaletteBody onClose={close} />
          </div>
        </Dialog>
      </Modal>
    </ModalOverlay>
  );
}
