// The studio's design system: tokens (tokens.css) and the shared components.
// Built on React Aria Components for focus management, keyboard behaviour
// and labelling; icons come from Lucide only.
import './tokens.css';
import './components.css';

export { Button, type ButtonProps, type ButtonVariant } from './Button';
export { IconButton, type IconButtonProps } from './IconButton';
export { TextField, PasswordField, type TextFieldProps } from './TextField';
export { Dialog, type DialogProps } from './Dialog';
export { Card, type CardProps } from './Card';
export { Tabs, TabList, Tab, TabPanel } from './Tabs';
export { EmptyState, Notice, Spinner } from './Feedback';
export { Switch, Checkbox } from './Toggles';
export { ProgressBar } from './ProgressBar';
export { cx } from './classNames';
