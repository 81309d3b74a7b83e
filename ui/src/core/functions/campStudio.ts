// Core functions of the camp operations and selectors on the studio's vault (core/camps/camp_studio_functions.cpp).
// Argument shapes are listed there. The argument and value types here are
// still open: the camp screens' record types take their place as those
// screens call them.
import { fn, type OpenArgs } from './signature';

export const campStudioFunctions = {
  updateCampDraft: fn<OpenArgs, unknown>(),
  updateCampFormField: fn<OpenArgs, unknown>(),
  toggleCheckCriterion: fn<OpenArgs, unknown>(),
  applyLoadedCampDay: fn<OpenArgs, unknown>(),
  addCompletedCampDays: fn<OpenArgs, unknown>(),
  recordCampDeliverable: fn<OpenArgs, unknown>(),
  applyCampSync: fn<OpenArgs, unknown>(),
  enrollCampLocally: fn<OpenArgs, unknown>(),
  addEnrolledCamp: fn<OpenArgs, unknown>(),
  setCampCommerce: fn<OpenArgs, unknown>(),
  takePreCampBaseline: fn<OpenArgs, unknown>(),
  completePostCampReview: fn<OpenArgs, unknown>(),
  prepareCoachTurn: fn<OpenArgs, unknown>(),
  appendCoachMessage: fn<OpenArgs, unknown>(),
  removeCoachMessage: fn<OpenArgs, unknown>(),
  replaceCoachThread: fn<OpenArgs, unknown>(),
  setCoachThreadId: fn<OpenArgs, unknown>(),
  markCoachConsentsWithdrawn: fn<OpenArgs, unknown>(),
  campSyllabus: fn<OpenArgs, unknown>(),
  campWorkbenchDay: fn<OpenArgs, unknown>(),
  campFormState: fn<OpenArgs, unknown>(),
  campDaySunburst: fn<OpenArgs, unknown>(),
  dailyCampRows: fn<OpenArgs, unknown>(),
  postCampReviews: fn<OpenArgs, unknown>(),
  campWall: fn<OpenArgs, unknown>(),
  enrolledCamps: fn<OpenArgs, unknown>(),
  worksArchive: fn<OpenArgs, unknown>(),
  campDayHandcardFor: fn<OpenArgs, unknown>(),
  artifactHandcardFor: fn<OpenArgs, unknown>(),
  coachDraftPreview: fn<OpenArgs, unknown>(),
};
