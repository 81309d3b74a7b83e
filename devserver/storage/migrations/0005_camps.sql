-- Camp cohorts with their day activities, and each account's entitlement to
-- a camp program together with its enrollment in one cohort.
CREATE TABLE camp_cohorts (
  id TEXT PRIMARY KEY,
  program_slug TEXT NOT NULL,         -- the camp's id in the catalogue
  name TEXT NOT NULL,
  start_date TEXT NOT NULL,           -- YYYY-MM-DD: day 1, in the cohort's time zone
  utc_offset_minutes INTEGER NOT NULL,
  capacity INTEGER NOT NULL,          -- seats
  admission TEXT NOT NULL,            -- open | closed
  first_day_index INTEGER NOT NULL,   -- 1, or 0 for a cohort that numbers its days from 0
  created_at INTEGER NOT NULL
);
CREATE INDEX camp_cohorts_by_program ON camp_cohorts (program_slug, start_date);

CREATE TABLE camp_activities (
  id INTEGER PRIMARY KEY,             -- a random number below 2^52 (clients read it as a number)
  cohort_id TEXT NOT NULL REFERENCES camp_cohorts(id) ON DELETE CASCADE,
  day_number INTEGER NOT NULL,        -- 1 .. the camp's days; the cohort's day index follows first_day_index
  UNIQUE (cohort_id, day_number)
);

-- One row per account and program: the right to study it (from an order, an
-- activation code or a membership credit) and, once a cohort is chosen, the
-- enrollment in that cohort.
CREATE TABLE camp_entitlements (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  program_slug TEXT NOT NULL,
  source TEXT NOT NULL,               -- order | activation_code | membership_credit | grant
  source_ref TEXT,                    -- the order number, code id or membership
  status TEXT NOT NULL,               -- active | revoked
  cohort_id TEXT REFERENCES camp_cohorts(id),
  enrollment_status TEXT,             -- active | completed | withdrawn; NULL before a cohort is chosen
  enrolled_at INTEGER,
  graduated_at INTEGER,
  created_at INTEGER NOT NULL,
  UNIQUE (account_id, program_slug)
);
CREATE INDEX camp_entitlements_by_cohort ON camp_entitlements (cohort_id, status);
