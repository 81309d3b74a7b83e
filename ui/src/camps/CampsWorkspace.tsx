// The "camps" workspace: the open camp's enrollment page or workbench, or,
// with no camp open, the learner's enrolled camps or the storefront's shelf.
import { Tent } from 'lucide-react';
import { selectChinese, selectCopy } from '../shell/store/selectors';
import { useStudioOperations, useStudioRuntime, useStudioSelector } from '../shell/store/StudioProvider';
import { EmptyState } from '../ui';
import { campById } from './campsRuntime';
import { EnrollmentPage } from './enrollment/EnrollmentPage';
import { EnrolledCamps } from './progress/EnrolledCamps';
import { ShelfScreen } from './store/ShelfScreen';
import { useMainland } from './useCampViews';
import { Workbench } from './workbench/Workbench';

export default function CampsWorkspace() {
  const rt = useStudioRuntime();
  const ops = useStudioOperations();
  const copy = useStudioSelector(selectCopy);
  const campId = useStudioSelector(({ state }) => state.activeCampId);
  const shelfTab = useStudioSelector(({ state }) => state.features.frame.campsShelfTab);
  const hasRuntime = useStudioSelector(({ state }) => (campId ? state.features.camps.campEnrollments[campId] !== undefined : false));
  const mainland = useMainland();
  const chinese = useStudioSelector(selectChinese);

  if (!campId) {
    return shelfTab === 'enrolled' ? (
      <div className="camps-shelf">
        <EnrolledCamps onBrowse={() => ops.setCampsShelfTab('recommended')} />
      </div>
    ) : (
      <ShelfScreen filter="all" />
    );
  }
  const camp = campById(rt, campId);
  if (!camp) {
    // A camp the catalogue does not know (an old link, another track): nothing to open.
    return (
      <EmptyState icon={Tent} title={copy.navCamps} body={chinese ? '未找到这个训练营，它可能不属于当前学习赛道。' : 'This bootcamp is not part of the current track.'} />
    );
  }
  if (mainland && !hasRuntime) return <EnrollmentPage camp={camp} />;
  return <Workbench key={camp.id} camp={camp} />;
}
