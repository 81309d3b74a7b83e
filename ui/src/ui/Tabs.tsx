// The one tab set, styled; arrow keys move between tabs.
import { Tab as AriaTab, TabList as AriaTabList, TabPanel as AriaTabPanel, Tabs as AriaTabs } from 'react-aria-components';
import type { TabListProps, TabPanelProps, TabProps, TabsProps } from 'react-aria-components';
import { cx } from './classNames';

type Styled<P> = Omit<P, 'className'> & { className?: string };

export const Tabs = ({ className, ...rest }: Styled<TabsProps>) => <AriaTabs {...rest} className={cx('ui-tabs', className)} />;

export const TabList = <T extends object>({ className, ...rest }: Styled<TabListProps<T>>) => (
  <AriaTabList {...rest} className={cx('ui-tabs__list', className)} />
);

export const Tab = ({ className, ...rest }: Styled<TabProps>) => <AriaTab {...rest} className={cx('ui-tabs__tab', className)} />;

export const TabPanel = ({ className, ...rest }: Styled<TabPanelProps>) => (
  <AriaTabPanel {...rest} className={cx('ui-tabs__panel', className)} />
);
