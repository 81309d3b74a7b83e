-- A learner's homework in a cohort: one submission per account and day
-- activity, each submitted version kept, the coach's review letters and the
-- follow-up practice the coach may invite to.
CREATE TABLE camp_submissions (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  cohort_id TEXT NOT NULL REFERENCES camp_cohorts(id) ON DELETE CASCADE,
  activity_id INTEGER NOT NULL,
  status TEXT NOT NULL,               -- draft | submitted | under_review | changes_requested | reviewed
  version INTEGER NOT NULL,           -- the homework's version: 1, one more per revision after submitting
  revision INTEGER NOT NULL,          -- grows by one per write; a write names the one it saw
  form_data TEXT NOT NULL,            -- the answers, a JSON object
  is_private INTEGER NOT NULL,
  submitted_at INTEGER,               -- the latest submission of a version
  first_submitted_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (account_id, activity_id)
);
CREATE INDEX camp_submissions_by_cohort ON camp_submissions (account_id, cohort_id);

CREATE TABLE camp_submission_versions (
  submission_id TEXT NOT NULL REFERENCES camp_submissions(id) ON DELETE CASCADE,
  version INTEGER NOT NULL,
  form_data TEXT NOT NULL,
  submitted_at INTEGER NOT NULL,
  PRIMARY KEY (submission_id, version)
);

CREATE TABLE camp_feedback (
  id TEXT PRIMARY KEY,
  submission_id TEXT NOT NULL REFERENCES camp_submissions(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  cohort_id TEXT NOT NULL,
  version INTEGER NOT NULL,           -- the submitted version it reviews
  observed_facts TEXT NOT NULL,
  key_pattern TEXT NOT NULL,
  rewrite TEXT NOT NULL,
  next_action TEXT NOT NULL,
  letter TEXT NOT NULL,
  source TEXT NOT NULL,               -- template | llm
  published_at INTEGER NOT NULL,
  read_at INTEGER
);
CREATE INDEX camp_feedback_by_cohort ON camp_feedback (account_id, cohort_id, published_at);

CREATE TABLE camp_supplements (
  id TEXT PRIMARY KEY,
  submission_id TEXT NOT NULL UNIQUE REFERENCES camp_submissions(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  invitation_status TEXT NOT NULL,    -- invited | accepted | declined
  work_status TEXT NOT NULL,          -- not_started | draft | submitted | reviewed
  invite_reason TEXT NOT NULL,
  invite_prompt TEXT NOT NULL,
  revision INTEGER NOT NULL,
  draft_form_data TEXT,
  submitted_form_data TEXT,
  coach_reply TEXT,
  replied_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
