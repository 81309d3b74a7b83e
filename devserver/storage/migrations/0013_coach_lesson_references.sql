-- The camp lessons a coach reply points to (JSON list), shown with the reply.
ALTER TABLE coach_messages ADD COLUMN lesson_references TEXT;
