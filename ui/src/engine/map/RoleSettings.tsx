// The role settings popover of the full map: the offered roles as toggle
// chips; saving confirms them (["workplace"] when none is chosen).
import { Users } from 'lucide-react';
import { useState } from 'react';
import { Dialog, DialogTrigger, Heading, Popover } from 'react-aria-components';
import { useStudioOperations, useStudioSelector } from '../../shell/store/StudioProvider';
import { Button, cx } from '../../ui';
import { selectActiveRoles, selectOfferedRoles } from '../discover/discoverSelectors';

export function RoleSettings({ texts: t }: { texts: Record<string, string> }) {
  const ops = useStudioOperations();
  const offered = useStudioSelector(selectOfferedRoles);
  const active = useStudioSelector(selectActiveRoles);
  const [open, setOpen] = useState(false);
  const [chosen, setChosen] = useState<string[]>([]);
  const onOpenChange = (next: boolean) => {
    if (next) setChosen(active.filter((r) => offered.some((o) => o.id === r)));
    setOpen(next);
  };
  const toggle = (id: string) => setChosen((c) => (c.includes(id) ? c.filter((x) => x !== id) : [...c, id]));
  return (
    <DialogTrigger isOpen={open} onOpenChange={onOpenChange}>
      <Button size="sm" variant="quiet" icon={Users}>
        {t.roleSettings}
      </Button>
      <Popover className="ui-popover role-popover" placement="bottom end">
        <Dialog className="role-popover__dialog" aria-labelledby="role-popover-title">
          <Heading slot="title" id="role-popover-title">
            {t.rolesTitle}
          </Heading>
          <p>{t.rolesBody}</p>
          <div className="role-picker__chips" role="group" aria-labelledby="role-popover-title">
            {offered.map((role) => (
              <button
                key={role.id}
                type="button"
                className={cx('chip', chosen.includes(role.id) && 'chip--on')}
                aria-pressed={chosen.includes(role.id)}
                onClick={() => toggle(role.id)}
              >
                {role.label}
              </button>
            ))}
          </div>
          <div className="role-popover__actions">
            <Button size="sm" variant="quiet" onPress={() => setOpen(false)}>
              {t.cancel}
            </Button>
            <Button
              size="sm"
              variant="primary"
              onPress={() => {
                ops.confirmRoles(chosen);
                setOpen(false);
              }}
            >
              {t.save}
            </Button>
          </div>
        </Dialog>
      </Popover>
    </DialogTrigger>
  );
}
