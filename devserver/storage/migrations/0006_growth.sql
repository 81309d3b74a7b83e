-- Daily growth plans (one per account, local date and direction) and the
-- learner's records on them: a reading choice, an expression text, a note.
CREATE TABLE growth_plans (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  local_date TEXT NOT NULL,         -- YYYY-MM-DD in the edition's time zone
  direction_id TEXT NOT NULL,       -- a pillar id: "communication:boundary"
  plan TEXT NOT NULL,               -- {title, tasks} as answered (JSON)
  created_at INTEGER NOT NULL,
  requested_at INTEGER NOT NULL,    -- the newest request for it: today's current plan
  UNIQUE (account_id, local_date, direction_id)
);
CREATE INDEX growth_plans_by_day ON growth_plans (account_id, local_date, requested_at);

CREATE TABLE growth_records (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  plan_id TEXT NOT NULL REFERENCES growth_plans(id) ON DELETE CASCADE,
  slot TEXT NOT NULL,               -- the task id, or "note" for the plan's one note
  kind TEXT NOT NULL,               -- reading | expression | discovery-note
  record TEXT NOT NULL,             -- the record as answered (JSON)
  revision INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (plan_id, slot)
);
CREATE INDEX growth_records_by_time ON growth_records (account_id, updated_at, id);

-- Operation ids already applied, so a repeated save changes nothing.
CREATE TABLE growth_operations (
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  operation_id TEXT NOT NULL,
  record_id TEXT NOT NULL,
  PRIMARY KEY (account_id, operation_id)
);
