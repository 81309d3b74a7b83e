// The documents the workbench reads: a cohort's workspace (every day with
// its unlock state and submission, recent letters, the welcome letter), the
// progress summary and one day in full.
#pragma once

#include "api/json.h"
#include "areas/camps/entitlements.h"
#include "areas/workspace/submissions.h"
#include "storage/database.h"

namespace studio::devserver::workspace {

// {id, status, revision (the homework version), currentRevision (the write
// revision), submittedAt, supplementPractice}; with `full` also formData and updatedAt.
Json submission_json(const Submission& s, bool full);
Json submission_json(SqlSession& sql, const Submission& s, bool full);

Json workspace_document(SqlSession& sql, const camps::CohortAccess& access, long long now_ms);
Json progress_document(SqlSession& sql, const camps::CohortAccess& access, long long now_ms);
// `day_index` counts as the cohort numbers its days; ApiError ACTIVITY_NOT_FOUND.
Json day_document(SqlSession& sql, const camps::CohortAccess& access, long long day_index, long long now_ms);

}  // namespace studio::devserver::workspace
