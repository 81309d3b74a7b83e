// The honest state of a workspace whose screens are not part of this build yet.
import { Compass, Sprout, Tent } from 'lucide-react';
import { EmptyState } from '../../ui';
import { selectCopy } from '../store/selectors';
import { useStudioSelector } from '../store/StudioProvider';
import { useTexts, type Bilingual } from '../texts';

const texts = {
  discover: {
    zh: '情境卡片与成长地图会在这里出现：凭直觉滑卡，做 3 道情境小测，看见最值得练的方向。',
    en: 'Scenario cards and your growth map will live here: swipe by intuition, take quick checks, and see where practice pays off most.',
  },
  sprint: {
    zh: '每天约 8 分钟的成长练习会在这里出现：1 篇短读和 1 次表达练习。',
    en: 'Your eight-minute daily plan will live here: one short reading and one expression exercise.',
  },
  camps: {
    zh: '7 天与 14 天实战训练营会在这里出现：每日作业、教练回信与 AI 教练。',
    en: '7- and 14-day bootcamps will live here: daily homework, coach letters and the AI coach.',
  },
  notYet: { zh: '这一部分尚未包含在当前版本中。', en: 'This part is not included in this build yet.' },
} satisfies Record<string, Bilingual>;

function Empty({ tab }: { tab: 'discover' | 'sprint' | 'camps' }) {
  const t = useTexts(texts);
  const copy = useStudioSelector(selectCopy);
  const icon = { discover: Compass, sprint: Sprout, camps: Tent }[tab];
  const title = { discover: copy.navDiscover, sprint: copy.sprintHeaderTitle, camps: copy.navCamps }[tab];
  return (
    <div className="workspace-empty">
      <EmptyState icon={icon} title={title} body={`${t[tab]} ${t.notYet}`} />
    </div>
  );
}

export const DiscoverEmpty = () => <Empty tab="discover" />;
export const SprintEmpty = () => <Empty tab="sprint" />;
export const CampsEmpty = () => <Empty tab="camps" />;
