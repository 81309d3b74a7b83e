// The one dialog: centred over a dimmed backdrop, focus kept inside, closed
// by Escape, the close button or a click outside (unless `locked`).
import type { ReactNode } from 'react';
import { X } from 'lucide-react';
import { Dialog as AriaDialog, Heading, Modal, ModalOverlay } from 'react-aria-components';
import { IconButton } from './IconButton';
import { cx } from './classNames';

export interface DialogProps {
  isOpen: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  /** A small line above the title. */
  eyebrow?: ReactNode;
  closeLabel: string;
  /** While true the dialog cannot be dismissed (a request is running). */
  locked?: boolean;
  size?: 'md' | 'lg';
  role?: 'dialog' | 'alertdialog';
  className?: string;
  children: ReactNode;
}

export function Dialog({
  isOpen,
  onOpenChange,
  title,
  eyebrow,
  closeLabel,
  locked,
  size = 'md',
  role,
  className,
  children,
}: DialogProps) {
  return (
    <ModalOverlay
      isOpen={isOpen}
      onOpenChange={(open) => {
        if (!open && locked) return;
        onOpenChange(open);
      }}
      isDismissable={!locked}
      isKeyboardDismissDisabled={locked}
      className="ui-overlay"
    >
      <Modal className={cx('ui-modal', size === 'lg' && 'ui-modal--lg')}>
        <AriaDialog className={cx('ui-dialog', className)} role={role}>
          <header className="ui-dialog__header">
            <div>
              {eyebrow && <p className="ui-dialog__eyebrow">{eyebrow}</p>}
              <Heading slot="title" className="ui-dialog__title">
                {title}
              </Heading>
            </div>
            <IconButton icon={X} label={closeLabel} isDisabled={locked} onPress={() => onOpenChange(false)} />
          </header>
          {children}
        </AriaDialog>
      </Modal>
    </ModalOverlay>
  );
}
