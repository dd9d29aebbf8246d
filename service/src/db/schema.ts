// The whole storage of the service. Times are ISO texts in UTC unless a column says milliseconds.
// Bumping SCHEMA_VERSION makes the next start rebuild the data folder from the seed.
export const SCHEMA_VERSION = 7

export const SCHEMA = `
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);

CREATE TABLE subscription_types (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  price INTEGER NOT NULL
);

CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  nickname TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  is_staff INTEGER NOT NULL DEFAULT 0,
  is_public INTEGER NOT NULL DEFAULT 1,
  nightmode INTEGER NOT NULL DEFAULT 0,
  avatar TEXT NOT NULL DEFAULT '',
  steam_id TEXT NOT NULL DEFAULT '',
  steam_img TEXT NOT NULL DEFAULT '',
  has_steam_key INTEGER NOT NULL DEFAULT 0,
  ps_id TEXT NOT NULL DEFAULT '',
  ps_img TEXT NOT NULL DEFAULT '',
  xbox_id TEXT NOT NULL DEFAULT '',
  xbox_img TEXT NOT NULL DEFAULT '',
  vantor_level INTEGER NOT NULL DEFAULT 0,
  steam_level INTEGER NOT NULL DEFAULT 0,
  ps_level INTEGER NOT NULL DEFAULT 0,
  xbox_level INTEGER NOT NULL DEFAULT 0,
  ps_bronze INTEGER NOT NULL DEFAULT 0,
  ps_silver INTEGER NOT NULL DEFAULT 0,
  ps_gold INTEGER NOT NULL DEFAULT 0,
  ps_platinum INTEGER NOT NULL DEFAULT 0,
  subscription_type_id INTEGER REFERENCES subscription_types(id),
  subscription_end TEXT,
  -- Everything the user has paid, in kopecks (payments.amount is in roubles, the plans' prices).
  total_spent_amount INTEGER NOT NULL DEFAULT 0,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT,
  last_sync_time TEXT,
  created_at TEXT NOT NULL
);

CREATE TABLE tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);
CREATE INDEX tokens_user ON tokens(user_id);

-- Sign-on: a state per started login, a code per chosen account. Times in milliseconds.
CREATE TABLE sso_states (
  state TEXT PRIMARY KEY,
  return_origin TEXT NOT NULL,
  ref TEXT,
  created_ms INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0,
  -- The browser that first opened the sign-in page for this state: hash of its cookie's value.
  browser_hash TEXT
);
CREATE TABLE sso_codes (
  code_hash TEXT PRIMARY KEY,
  state TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_ms INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE platforms (id INTEGER PRIMARY KEY, title TEXT NOT NULL UNIQUE);
CREATE TABLE genres (id INTEGER PRIMARY KEY, title TEXT NOT NULL UNIQUE);

CREATE TABLE games (
  id INTEGER PRIMARY KEY,
  title TEXT NOT NULL,
  release_year INTEGER NOT NULL,
  description TEXT NOT NULL,
  cover_hue INTEGER NOT NULL,
  igdb_id INTEGER NOT NULL,
  cooperative INTEGER NOT NULL,
  max_players INTEGER NOT NULL,
  game_modes TEXT NOT NULL,
  main_completion_hours INTEGER NOT NULL,
  main_extra_hours INTEGER NOT NULL,
  completionist_hours INTEGER NOT NULL,
  playthroughs INTEGER NOT NULL,
  platinum_difficulty INTEGER NOT NULL,
  no_finish_achieve INTEGER NOT NULL,
  -- Community figures of the whole service, which this stand-in does not simulate user by user.
  player_count INTEGER NOT NULL,
  total_hours INTEGER NOT NULL,
  total_players INTEGER NOT NULL,
  total_ratings INTEGER NOT NULL,
  rating_score REAL NOT NULL,
  players_last_week INTEGER NOT NULL,
  finish_success_count INTEGER NOT NULL,
  platinum_count INTEGER NOT NULL,
  perfect_count INTEGER NOT NULL,
  recent_adds INTEGER NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX games_popular ON games(player_count DESC);
CREATE INDEX games_hours ON games(total_hours DESC);
CREATE INDEX games_rating ON games(rating_score DESC);
CREATE INDEX games_recent ON games(recent_adds DESC);

CREATE TABLE game_genres (
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  genre_id INTEGER NOT NULL REFERENCES genres(id),
  PRIMARY KEY (game_id, genre_id)
) WITHOUT ROWID;

-- One store entry of a game on a platform; a platform may hold several (regional editions).
CREATE TABLE game_platform_infos (
  id INTEGER PRIMARY KEY,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  platform_id INTEGER NOT NULL REFERENCES platforms(id),
  game_id_on_platform TEXT NOT NULL
);
CREATE INDEX gpi_game ON game_platform_infos(game_id);

-- flags: bit i set means the i-th gameplay flag of ACHIEVEMENT_FLAGS.
CREATE TABLE achievements (
  id INTEGER PRIMARY KEY,
  platform_info_id INTEGER NOT NULL REFERENCES game_platform_infos(id) ON DELETE CASCADE,
  title TEXT,
  title_en TEXT,
  description TEXT NOT NULL,
  grp TEXT NOT NULL DEFAULT 'default',
  hidden INTEGER NOT NULL DEFAULT 0,
  rarity_ps TEXT,
  rarity_xbox INTEGER,
  is_platform_unique INTEGER NOT NULL DEFAULT 0,
  flags INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX achievements_info ON achievements(platform_info_id);

CREATE TABLE user_games (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  current_status TEXT NOT NULL,
  total_hours REAL NOT NULL,
  latest_played TEXT NOT NULL,
  latest_platform TEXT NOT NULL,
  is_recent INTEGER NOT NULL,
  perfect_status INTEGER NOT NULL,
  game_favorite INTEGER NOT NULL DEFAULT 0,
  game_hidden INTEGER NOT NULL DEFAULT 0,
  want_to_play INTEGER NOT NULL DEFAULT 0,
  game_finish TEXT NOT NULL DEFAULT 'finish_not_set',
  game_platinum TEXT NOT NULL DEFAULT 'platinum_not_set',
  game_dlc TEXT NOT NULL DEFAULT 'dlc_not_set',
  rating TEXT NOT NULL DEFAULT 'rating_not_set',
  added_at TEXT NOT NULL,
  UNIQUE (user_id, game_id)
);

-- Which store entries of a game the user owns.
CREATE TABLE user_game_platforms (
  user_game_id INTEGER NOT NULL REFERENCES user_games(id) ON DELETE CASCADE,
  platform_info_id INTEGER NOT NULL REFERENCES game_platform_infos(id) ON DELETE CASCADE,
  PRIMARY KEY (user_game_id, platform_info_id)
) WITHOUT ROWID;

CREATE TABLE user_achievements (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  achievement_id INTEGER NOT NULL REFERENCES achievements(id) ON DELETE CASCADE,
  achieved_time TEXT NOT NULL,
  PRIMARY KEY (user_id, achievement_id)
) WITHOUT ROWID;

-- One row per pair, user_id < friend_id.
CREATE TABLE friendships (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  friend_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (user_id, friend_id)
);
CREATE INDEX friendships_friend ON friendships(friend_id);

CREATE TABLE friend_requests (
  id INTEGER PRIMARY KEY,
  from_user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  to_user INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  message TEXT NOT NULL DEFAULT '',
  -- 'PENDING' until answered; a refused one stays as 'REJECTED' for the staff's friendship list.
  status TEXT NOT NULL DEFAULT 'PENDING',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE blocks (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  blocked_user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  UNIQUE (user_id, blocked_user_id)
);

CREATE TABLE threads (
  id INTEGER PRIMARY KEY,
  thread_type TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE thread_participants (
  thread_id INTEGER NOT NULL REFERENCES threads(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  last_read_message_id INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (thread_id, user_id)
) WITHOUT ROWID;
CREATE INDEX thread_participants_user ON thread_participants(user_id);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  thread_id INTEGER NOT NULL REFERENCES threads(id) ON DELETE CASCADE,
  sender_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  message_type TEXT NOT NULL DEFAULT 'TEXT',
  is_edited INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX messages_thread ON messages(thread_id, id);

CREATE TABLE notifications (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  type_code TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL DEFAULT '',
  data TEXT NOT NULL DEFAULT '{}',
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, id DESC);

CREATE TABLE notification_devices (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider TEXT NOT NULL,
  token TEXT NOT NULL,
  platform TEXT NOT NULL DEFAULT '',
  device_label TEXT NOT NULL DEFAULT '',
  updated_at TEXT NOT NULL,
  UNIQUE (user_id, provider, token)
);

CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  category TEXT NOT NULL,
  subject TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'open',
  project TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX tickets_user ON tickets(user_id, updated_at DESC);
CREATE TABLE ticket_messages (
  id INTEGER PRIMARY KEY,
  ticket_id INTEGER NOT NULL REFERENCES tickets(id) ON DELETE CASCADE,
  sender_type TEXT NOT NULL,
  content TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX ticket_messages_ticket ON ticket_messages(ticket_id, id);

-- Wait lists of the sister projects shown on the landing page: a signed-in visitor by user, an
-- anonymous one by the cookie id the service gave them.
CREATE TABLE ecosystem_waits (
  id INTEGER PRIMARY KEY,
  project_slug TEXT NOT NULL,
  user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
  cookie_id TEXT,
  created_at TEXT NOT NULL,
  CHECK ((user_id IS NULL) != (cookie_id IS NULL)),
  UNIQUE (project_slug, user_id),
  UNIQUE (project_slug, cookie_id)
);
CREATE INDEX ecosystem_waits_time ON ecosystem_waits(created_at DESC);

-- Progress and achievements: the texts of a player's settings for a game (the plans and flags are
-- columns of user_games, which the library serves), the play history, private notes, and the
-- discussion of achievements with votes on what kind of comment each one is.
CREATE TABLE game_detail_texts (
  user_game_id INTEGER PRIMARY KEY REFERENCES user_games(id) ON DELETE CASCADE,
  game_not_finish_reason TEXT NOT NULL DEFAULT '',
  rating_description TEXT NOT NULL DEFAULT '',
  rating_pohavala INTEGER NOT NULL DEFAULT 0,
  rating_pohavala_description TEXT NOT NULL DEFAULT '',
  game_return_description TEXT NOT NULL DEFAULT '',
  game_not_platinum_reason TEXT NOT NULL DEFAULT ''
);
CREATE TABLE game_history (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  status INTEGER NOT NULL,
  total_hours REAL,
  last_played TEXT
);
CREATE INDEX game_history_owner ON game_history(user_id, game_id);
CREATE TABLE game_notes (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  title TEXT,
  notes TEXT NOT NULL,
  note_type TEXT NOT NULL,
  hours REAL,
  status INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX game_notes_owner ON game_notes(user_id, game_id);
-- A reply has a parent; replies are one level deep.
CREATE TABLE achievement_comments (
  id INTEGER PRIMARY KEY,
  achievement_id INTEGER NOT NULL REFERENCES achievements(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  parent_id INTEGER REFERENCES achievement_comments(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  link_url TEXT,
  link_title TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX achievement_comments_thread ON achievement_comments(achievement_id, parent_id);
CREATE INDEX achievement_comments_parent ON achievement_comments(parent_id);
CREATE TABLE comment_type_votes (
  comment_id INTEGER NOT NULL REFERENCES achievement_comments(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  comment_type TEXT NOT NULL,
  vote_choice TEXT NOT NULL,
  PRIMARY KEY (comment_id, user_id, comment_type)
) WITHOUT ROWID;

-- Staff's reference data and game review. Taxonomy terms of every kind in one table (the kind is
-- the admin list's path); search_key is the titles folded to lower case for "contains" searches,
-- since SQLite folds only Latin letters itself.
CREATE TABLE taxonomy_terms (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  title_rus TEXT,
  title_en TEXT NOT NULL,
  parent_id INTEGER REFERENCES taxonomy_terms(id) ON DELETE SET NULL,
  image TEXT,
  is_community INTEGER NOT NULL DEFAULT 0,
  is_confirmed INTEGER NOT NULL DEFAULT 1,
  search_key TEXT NOT NULL
);
CREATE INDEX taxonomy_terms_kind ON taxonomy_terms(kind, id);
CREATE TABLE taxonomy_games (
  term_id INTEGER NOT NULL REFERENCES taxonomy_terms(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  PRIMARY KEY (term_id, game_id)
) WITHOUT ROWID;
CREATE INDEX taxonomy_games_game ON taxonomy_games(game_id);

-- Where a game stands in staff review. The outside sources' results are JSON objects as the
-- nightly scrapes leave them (null: never scraped).
CREATE TABLE game_reviews (
  game_id INTEGER PRIMARY KEY REFERENCES games(id) ON DELETE CASCADE,
  confirmed INTEGER NOT NULL DEFAULT 0,
  passed INTEGER NOT NULL DEFAULT 0,
  playthrough_description TEXT NOT NULL DEFAULT '',
  stratege TEXT,
  trueachievements TEXT,
  psnprofiles TEXT,
  hltb TEXT
);

-- One achievement across platforms: its records on each store entry share a combined id (the
-- smallest record id among them), and staff may give it the progress needed. Made for a game the
-- first time staff open its achievements.
CREATE TABLE achievement_links (
  achievement_id INTEGER PRIMARY KEY REFERENCES achievements(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  combined_id INTEGER NOT NULL,
  progress_max INTEGER
);
CREATE INDEX achievement_links_game ON achievement_links(game_id, combined_id);

-- Gamer identity: the simulated platform back end (the accounts the platforms know, whether a
-- profile is private and whether its owner writes the one-time code into it), the codes handed
-- out, the access problems the service found for a user, and the timeline of play events.
CREATE TABLE platform_accounts (
  platform TEXT NOT NULL,
  account_id TEXT NOT NULL COLLATE NOCASE,
  avatar TEXT NOT NULL DEFAULT '',
  is_private INTEGER NOT NULL DEFAULT 0,
  writes_code INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (platform, account_id)
) WITHOUT ROWID;
CREATE TABLE platform_codes (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  platform TEXT NOT NULL,
  account_id TEXT NOT NULL COLLATE NOCASE,
  code TEXT NOT NULL,
  PRIMARY KEY (user_id, platform)
) WITHOUT ROWID;
CREATE TABLE platform_problems (
  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  steam_error TEXT NOT NULL DEFAULT '',
  ps_error TEXT NOT NULL DEFAULT '',
  steam_key_error TEXT NOT NULL DEFAULT ''
);
CREATE TABLE play_events (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  event_type TEXT NOT NULL,
  event_date TEXT NOT NULL,
  total_hours REAL,
  platform TEXT NOT NULL,
  game_rating TEXT NOT NULL DEFAULT 'rating_not_set',
  game_rating_pohavala INTEGER NOT NULL DEFAULT 0,
  game_rating_description TEXT NOT NULL DEFAULT '',
  game_rating_pohavala_description TEXT NOT NULL DEFAULT '',
  game_not_finish_reason TEXT NOT NULL DEFAULT ''
);
CREATE INDEX play_events_owner ON play_events(user_id, event_date DESC, id DESC);
-- Chat: pictures uploaded into a conversation. The file lives on disk under the data folder by its
-- random name; a row without a message is a draft that the sender has not sent yet.
CREATE TABLE chat_media (
  id INTEGER PRIMARY KEY,
  owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  thread_id INTEGER NOT NULL REFERENCES threads(id) ON DELETE CASCADE,
  message_id INTEGER REFERENCES messages(id) ON DELETE SET NULL,
  media_type TEXT NOT NULL,
  original_name TEXT NOT NULL DEFAULT '',
  mime_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  file_name TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL
);
CREATE INDEX chat_media_message ON chat_media(message_id);

-- Payments of the simulated provider: the price is the plan's at the start, never what a client sent.
CREATE TABLE payments (
  id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  subscription_id INTEGER NOT NULL REFERENCES subscription_types(id),
  -- In roubles, the plan's price; the payer's users.total_spent_amount grows by it in kopecks.
  amount INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'waiting',
  created_at TEXT NOT NULL,
  settled_at TEXT
);
CREATE INDEX payments_user ON payments(user_id);

-- Staff operations: the provider's recurring-charge ids of payments, the referral programme
-- (its global defaults and the affiliates' payout records), the raw snapshots the grab jobs keep
-- per game and outside API, the scheduled jobs' last logs, and the service's own settings with
-- the outbound proxy's last health check. Secrets in settings never leave the service: staff
-- see only whether one is set.
CREATE TABLE payment_rebills (
  payment_id TEXT PRIMARY KEY REFERENCES payments(id) ON DELETE CASCADE,
  rebill_id TEXT NOT NULL
) WITHOUT ROWID;
CREATE TABLE vantor_config (
  id INTEGER PRIMARY KEY,
  global_affiliate_percent REAL NOT NULL,
  global_affiliate_discount REAL NOT NULL
);
CREATE TABLE affiliates (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL UNIQUE REFERENCES users(id) ON DELETE CASCADE,
  card TEXT NOT NULL DEFAULT '',
  personal_discount REAL NOT NULL DEFAULT 0,
  personal_withdraw INTEGER NOT NULL DEFAULT 0,
  total_withdraw INTEGER NOT NULL DEFAULT 0,
  total_payouts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE game_snapshots (
  game_id INTEGER NOT NULL REFERENCES games(id) ON DELETE CASCADE,
  source TEXT NOT NULL,
  PRIMARY KEY (source, game_id)
) WITHOUT ROWID;
CREATE TABLE job_runs (
  job TEXT PRIMARY KEY,
  last_modified TEXT,
  last_log TEXT,
  size INTEGER NOT NULL DEFAULT 0,
  tail TEXT NOT NULL DEFAULT '[]'
);
CREATE TABLE service_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);

-- Staff's view of an account: what the sign-on service knows of it (its id there, the phone and the
-- birthday), whether it is switched on, and its last sign-in before this service's own tokens
-- (a token issued later is a newer sign-in).
CREATE TABLE account_facts (
  user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
  sso_user_id TEXT,
  phone_number TEXT,
  birthday TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  last_login_at TEXT
);

`

/**
 * What is derived from the seeded rows and kept up to date by triggers from then on: the search
 * indexes and the library versions. Built after the seed so that seeding pays no trigger costs.
 */
export const DERIVED = `
-- Trigram indexes answer "contains" searches without reading every title. They fold case
-- (Latin and Cyrillic alike) as the searches always have.
CREATE VIRTUAL TABLE games_search USING fts5(title, content='games', content_rowid='id', tokenize='trigram');
CREATE VIRTUAL TABLE achievements_search USING fts5(title, title_en, content='achievements', content_rowid='id', tokenize='trigram');
INSERT INTO games_search(games_search) VALUES ('rebuild');
INSERT INTO achievements_search(achievements_search) VALUES ('rebuild');

CREATE TRIGGER games_search_insert AFTER INSERT ON games BEGIN
  INSERT INTO games_search(rowid, title) VALUES (new.id, new.title);
END;
CREATE TRIGGER games_search_delete AFTER DELETE ON games BEGIN
  INSERT INTO games_search(games_search, rowid, title) VALUES ('delete', old.id, old.title);
END;
CREATE TRIGGER games_search_update AFTER UPDATE OF title ON games BEGIN
  INSERT INTO games_search(games_search, rowid, title) VALUES ('delete', old.id, old.title);
  INSERT INTO games_search(rowid, title) VALUES (new.id, new.title);
END;
CREATE TRIGGER achievements_search_insert AFTER INSERT ON achievements BEGIN
  INSERT INTO achievements_search(rowid, title, title_en) VALUES (new.id, new.title, new.title_en);
END;
CREATE TRIGGER achievements_search_delete AFTER DELETE ON achievements BEGIN
  INSERT INTO achievements_search(achievements_search, rowid, title, title_en) VALUES ('delete', old.id, old.title, old.title_en);
END;
CREATE TRIGGER achievements_search_update AFTER UPDATE OF title, title_en ON achievements BEGIN
  INSERT INTO achievements_search(achievements_search, rowid, title, title_en) VALUES ('delete', old.id, old.title, old.title_en);
  INSERT INTO achievements_search(rowid, title, title_en) VALUES (new.id, new.title, new.title_en);
END;
-- Staff search achievements by their descriptions too.
CREATE VIRTUAL TABLE achievement_descriptions_search USING fts5(description, content='achievements', content_rowid='id', tokenize='trigram');
INSERT INTO achievement_descriptions_search(achievement_descriptions_search) VALUES ('rebuild');
CREATE TRIGGER achievement_descriptions_insert AFTER INSERT ON achievements BEGIN
  INSERT INTO achievement_descriptions_search(rowid, description) VALUES (new.id, new.description);
END;
CREATE TRIGGER achievement_descriptions_delete AFTER DELETE ON achievements BEGIN
  INSERT INTO achievement_descriptions_search(achievement_descriptions_search, rowid, description) VALUES ('delete', old.id, old.description);
END;
CREATE TRIGGER achievement_descriptions_update AFTER UPDATE OF description ON achievements BEGIN
  INSERT INTO achievement_descriptions_search(achievement_descriptions_search, rowid, description) VALUES ('delete', old.id, old.description);
  INSERT INTO achievement_descriptions_search(rowid, description) VALUES (new.id, new.description);
END;

-- A user's library version moves on with every change to their entries, whoever writes it, so
-- a serialised library is never served after its rows changed.
CREATE TABLE library_versions (user_id INTEGER PRIMARY KEY, version INTEGER NOT NULL);
CREATE TRIGGER library_entry_insert AFTER INSERT ON user_games BEGIN
  INSERT INTO library_versions VALUES (new.user_id, 1) ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER library_entry_update AFTER UPDATE ON user_games BEGIN
  INSERT INTO library_versions VALUES (old.user_id, 1) ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
  INSERT INTO library_versions VALUES (new.user_id, 1) ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER library_entry_delete AFTER DELETE ON user_games BEGIN
  INSERT INTO library_versions VALUES (old.user_id, 1) ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER library_platform_insert AFTER INSERT ON user_game_platforms BEGIN
  INSERT INTO library_versions SELECT user_id, 1 FROM user_games WHERE id = new.user_game_id
    ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER library_platform_delete AFTER DELETE ON user_game_platforms BEGIN
  INSERT INTO library_versions SELECT user_id, 1 FROM user_games WHERE id = old.user_game_id
    ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER library_game_title AFTER UPDATE OF title ON games BEGIN
  INSERT INTO library_versions SELECT user_id, 1 FROM user_games WHERE game_id = new.id
    ON CONFLICT (user_id) DO UPDATE SET version = version + 1;
END;

-- A game's achievement list version moves on with every change to its achievements or its store
-- entries, whoever writes them, so a serialised list is never served after its rows changed.
CREATE TABLE achievement_list_versions (game_id INTEGER PRIMARY KEY, version INTEGER NOT NULL);
CREATE TRIGGER achievement_list_insert AFTER INSERT ON achievements BEGIN
  INSERT INTO achievement_list_versions SELECT game_id, 1 FROM game_platform_infos WHERE id = new.platform_info_id
    ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER achievement_list_update AFTER UPDATE ON achievements BEGIN
  INSERT INTO achievement_list_versions SELECT game_id, 1 FROM game_platform_infos WHERE id IN (old.platform_info_id, new.platform_info_id)
    ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER achievement_list_delete AFTER DELETE ON achievements BEGIN
  INSERT INTO achievement_list_versions SELECT game_id, 1 FROM game_platform_infos WHERE id = old.platform_info_id
    ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER achievement_list_entry_insert AFTER INSERT ON game_platform_infos BEGIN
  INSERT INTO achievement_list_versions VALUES (new.game_id, 1) ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER achievement_list_entry_update AFTER UPDATE ON game_platform_infos BEGIN
  INSERT INTO achievement_list_versions VALUES (old.game_id, 1) ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
  INSERT INTO achievement_list_versions VALUES (new.game_id, 1) ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
END;
CREATE TRIGGER achievement_list_entry_delete AFTER DELETE ON game_platform_infos BEGIN
  INSERT INTO achievement_list_versions VALUES (old.game_id, 1) ON CONFLICT (game_id) DO UPDATE SET version = version + 1;
END;

-- Notification delivery a user chose per kind (a kind without a row has its defaults).
CREATE TABLE notification_preferences (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  in_app INTEGER NOT NULL,
  push_pwa INTEGER NOT NULL,
  push_android INTEGER NOT NULL,
  push_desktop INTEGER NOT NULL,
  email INTEGER NOT NULL,
  telegram INTEGER NOT NULL,
  digest_mode TEXT NOT NULL DEFAULT 'instant',
  PRIMARY KEY (user_id, code)
);

`

