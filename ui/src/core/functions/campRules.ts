// Core functions of the camp rules that need no vault (core/camps/camp_rule_functions.cpp).
// Argument shapes are listed there. The argument and value types here are
// still open: the camp screens' record types take their place as those
// screens call them.
import { fn, type OpenArgs } from './signature';

export const campRuleFunctions = {
  campFormRules: fn<OpenArgs, unknown>(),
  validateCampForm: fn<OpenArgs, unknown>(),
  extractCampFormText: fn<OpenArgs, unknown>(),
  campPrice: fn<OpenArgs, unknown>(),
  bestCampAccessBySlug: fn<OpenArgs, unknown>(),
  bestEntitlementsBySlug: fn<OpenArgs, unknown>(),
  campAccessNeedsRefetch: fn<OpenArgs, unknown>(),
  campAccessCandidates: fn<OpenArgs, unknown>(),
  campDirectoryCandidates: fn<OpenArgs, unknown>(),
  campSyncCohortMap: fn<OpenArgs, unknown>(),
  syncEnrolledCampIds: fn<OpenArgs, unknown>(),
  campDayNumbering: fn<OpenArgs, unknown>(),
  campResumeDay: fn<OpenArgs, unknown>(),
  completedDaysFromWorkspace: fn<OpenArgs, unknown>(),
  campDayStage: fn<OpenArgs, unknown>(),
  mergeLoadedDayDrafts: fn<OpenArgs, unknown>(),
  campSyllabusOf: fn<OpenArgs, unknown>(),
  campWorkbenchDayOf: fn<OpenArgs, unknown>(),
  campSunburst: fn<OpenArgs, unknown>(),
  campDeliverableChanges: fn<OpenArgs, unknown>(),
  campGraduationChanges: fn<OpenArgs, unknown>(),
  postCampReviewChanges: fn<OpenArgs, unknown>(),
  dailyCampRowsOf: fn<OpenArgs, unknown>(),
  postCampReviewListOf: fn<OpenArgs, unknown>(),
  campWallOf: fn<OpenArgs, unknown>(),
  enrolledCampsOf: fn<OpenArgs, unknown>(),
  worksArchiveOf: fn<OpenArgs, unknown>(),
  campDayHandcard: fn<OpenArgs, unknown>(),
  artifactHandcard: fn<OpenArgs, unknown>(),
};
