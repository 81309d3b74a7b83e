-- Each cohort's community space: posts (learners' notes and the coaches'
-- announcements), replies, likes, and the learners' own moderation tools:
-- reports and blocks; mutes are set by the cohort's staff.
CREATE TABLE community_posts (
  id TEXT PRIMARY KEY,
  cohort_id TEXT NOT NULL REFERENCES camp_cohorts(id) ON DELETE CASCADE,
  author_id TEXT REFERENCES accounts(id) ON DELETE CASCADE,  -- NULL for a coach's announcement
  author_name TEXT,                   -- a coach's name (learners show their profile's)
  role TEXT NOT NULL,                 -- learner | lead_coach | assistant_coach
  kind TEXT NOT NULL,                 -- post | announcement
  title TEXT,
  day_index INTEGER,
  topic_tag TEXT,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX community_posts_by_cohort ON community_posts (cohort_id, created_at, id);

CREATE TABLE community_comments (
  id TEXT PRIMARY KEY,
  post_id TEXT NOT NULL REFERENCES community_posts(id) ON DELETE CASCADE,
  author_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX community_comments_by_post ON community_comments (post_id, created_at);

CREATE TABLE community_likes (
  post_id TEXT NOT NULL REFERENCES community_posts(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (post_id, account_id)
);

CREATE TABLE community_reports (
  id TEXT PRIMARY KEY,
  cohort_id TEXT NOT NULL REFERENCES camp_cohorts(id) ON DELETE CASCADE,
  reporter_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  target_type TEXT NOT NULL,          -- post | comment
  target_id TEXT NOT NULL,
  reason_code TEXT NOT NULL,
  note TEXT,
  created_at INTEGER NOT NULL,
  UNIQUE (reporter_id, target_type, target_id)
);

CREATE TABLE community_blocks (
  id TEXT PRIMARY KEY,
  cohort_id TEXT NOT NULL REFERENCES camp_cohorts(id) ON DELETE CASCADE,
  blocker_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  blocked_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  UNIQUE (cohort_id, blocker_id, blocked_id)
);

CREATE TABLE community_mutes (
  cohort_id TEXT NOT NULL REFERENCES camp_cohorts(id) ON DELETE CASCADE,
  account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (cohort_id, account_id)
);
