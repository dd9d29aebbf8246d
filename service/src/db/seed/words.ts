// Word stock of the demo catalogue. Titles are made up from these parts, so any likeness to a
// real game is chance.

export const TITLE_ADJECTIVES = [
  'Crimson', 'Silent', 'Broken', 'Hollow', 'Iron', 'Emerald', 'Frozen', 'Burning', 'Forgotten', 'Endless',
  'Shattered', 'Velvet', 'Neon', 'Obsidian', 'Golden', 'Savage', 'Distant', 'Hidden', 'Wandering', 'Restless',
  'Ancient', 'Lunar', 'Solar', 'Electric', 'Quiet', 'Rusty', 'Scarlet', 'Azure', 'Feral', 'Gilded',
  'Pale', 'Stormy', 'Sunken', 'Twisted', 'Wild', 'Arcane', 'Copper', 'Ashen', 'Bright', 'Cursed',
  'Drifting', 'Fallen', 'Glass', 'Haunted', 'Jade', 'Last', 'Mechanical', 'Northern', 'Phantom', 'Radiant',
  'Secret', 'Tiny', 'Violet', 'Wired', 'Brave', 'Clockwork', 'Deep', 'Eternal', 'Grim', 'Paper',
]

export const TITLE_NOUNS = [
  'Harbor', 'Protocol', 'Kingdom', 'Frontier', 'Echo', 'Horizon', 'Citadel', 'Legacy', 'Odyssey', 'Outpost',
  'Requiem', 'Signal', 'Voyage', 'Wasteland', 'Dynasty', 'Garden', 'Labyrinth', 'Covenant', 'Station', 'Tides',
  'Crown', 'Forge', 'Hunter', 'Knight', 'Lantern', 'Machine', 'Nomad', 'Oracle', 'Pilgrim', 'Quarry',
  'Ranger', 'Shrine', 'Tower', 'Vanguard', 'Warden', 'Anthem', 'Bastion', 'Circuit', 'Drifter', 'Empire',
  'Fable', 'Gambit', 'Heist', 'Island', 'Journey', 'Keeper', 'Lighthouse', 'Mirage', 'Nexus', 'Orbit',
  'Paradox', 'Rebellion', 'Saga', 'Trail', 'Uprising', 'Vault', 'Wilds', 'Abyss', 'Beacon', 'Colony',
  'Depths', 'Exodus', 'Fortress', 'Galaxy', 'Hollows', 'Inferno', 'Jungle', 'Kernel', 'Lagoon', 'Monolith',
  'Necropolis', 'Overdrive', 'Prophecy', 'Realm', 'Sanctum', 'Tempest', 'Utopia', 'Vector', 'Wanderer', 'Zenith',
]

export const TITLE_PLACES = [
  'the North', 'Ashes', 'the Deep', 'Seven Seas', 'the Void', 'Broken Stars', 'the Old Gods', 'Silver Lake',
  'the Last Light', 'Iron Hills', 'the Drowned City', 'Glass Mountains', 'the Red Desert', 'Nine Moons',
  'the Fallen Sky', 'Emberfall', 'Mistvale', 'the Hidden Coast', 'Thunder Peak', 'the Endless Night',
  'Blackwater', 'the Quiet Woods', 'Stormhold', 'the Sunken Temple', 'Frostmoor', 'the Lost Realm',
  'Dragon Bay', 'the Copper Age', 'Starfall', 'the Eastern Wind', 'Duskwood', 'the Shattered Isles',
]

export const TITLE_SUBTITLES = [
  'Rebirth', 'Awakening', 'Origins', 'Reckoning', 'Redemption', 'Aftermath', 'Ascension', 'Resurgence',
  'The Long Night', 'Dark Waters', 'First Light', 'Final Hour', 'Homecoming', 'Lost Signals', 'New Dawn',
  'Blood and Steel', 'Under Siege', 'Beyond the Wall', 'The Descent', 'Echoes', 'Rising Tide', 'Deadlock',
]

export const TITLE_SUFFIXES = ['II', 'III', 'IV', 'Remastered', 'Definitive Edition', 'Zero', 'Reloaded', 'Deluxe', 'HD', 'Online']

export const GENRES = [
  'Экшен', 'Приключения', 'Ролевая игра', 'Стратегия', 'Шутер', 'Головоломка', 'Платформер', 'Гонки',
  'Симулятор', 'Спорт', 'Файтинг', 'Хоррор', 'Стелс', 'Выживание', 'Песочница', 'Рогалик',
  'Метроидвания', 'Тактика', 'Визуальная новелла', 'Ритм-игра',
]

export const GAME_MODES = ['Одиночная игра', 'Кооператив', 'Мультиплеер', 'Разделённый экран', 'MMO', 'Королевская битва']

export const DESCRIPTION_OPENINGS = [
  'Атмосферное приключение', 'Напряжённый экшен', 'Неторопливая стратегия', 'Мрачная история',
  'Яркая аркада', 'Большое ролевое путешествие', 'Камерная головоломка', 'Кооперативное выживание',
]

export const DESCRIPTION_SETTINGS = [
  'в затонувшем городе', 'на краю галактики', 'в заснеженных горах', 'среди руин древней империи',
  'в неоновом мегаполисе', 'на затерянном острове', 'в мире после катастрофы', 'в сказочном королевстве',
]

export const DESCRIPTION_HOOKS = [
  'где каждое решение меняет финал.', 'с десятками секретов и скрытых путей.',
  'в которой придётся рассчитывать только на себя.', 'с сильной музыкой и ручной графикой.',
  'где друзья помогут пройти самые трудные места.', 'с боевой системой, которая вознаграждает терпение.',
]

/** Achievement titles as [Russian, English] pairs of verb and object, so both titles agree. */
export const ACHIEVEMENT_VERBS: readonly (readonly [string, string])[] = [
  ['Победить', 'Defeat'], ['Найти', 'Find'], ['Собрать', 'Collect'], ['Открыть', 'Unlock'], ['Спасти', 'Rescue'],
  ['Пройти', 'Complete'], ['Изучить', 'Explore'], ['Построить', 'Build'], ['Улучшить', 'Upgrade'],
  ['Защитить', 'Defend'], ['Разгадать', 'Solve'], ['Пережить', 'Survive'],
]

export const ACHIEVEMENT_OBJECTS: readonly (readonly [string, string])[] = [
  ['первого босса', 'the first boss'], ['все сундуки', 'every chest'], ['тайную комнату', 'the secret room'],
  ['старого кузнеца', 'the old blacksmith'], ['главу 1', 'chapter 1'], ['главу 2', 'chapter 2'],
  ['главу 3', 'chapter 3'], ['северные земли', 'the northern lands'], ['все перья', 'all feathers'],
  ['крепость', 'the fortress'], ['древнюю загадку', 'the ancient riddle'], ['ночь без света', 'a night without light'],
  ['весь арсенал', 'the whole arsenal'], ['забытый храм', 'the forgotten temple'], ['караван', 'the caravan'],
  ['десять дуэлей', 'ten duels'], ['финального босса', 'the final boss'], ['все карты', 'every map'],
  ['маяк', 'the lighthouse'], ['подземелье', 'the dungeon'],
]

export const ACHIEVEMENT_MANNERS: readonly (readonly [string, string])[] = [
  ['без единой смерти', 'without dying'], ['на высокой сложности', 'on hard'], ['за одно прохождение', 'in one run'],
  ['не поднимая тревоги', 'unseen'], ['вместе с другом', 'with a friend'], ['быстрее чем за 10 минут', 'in under 10 minutes'],
  ['в первой главе', 'in chapter 1'], ['до заката', 'before sunset'],
]

export const DLC_NAMES = [
  'The Lost Tides', 'Shadows of Frost', 'Crown of Ash', 'Night Market', 'Echoes Below',
  'The Iron Pact', 'Hearts of Stone', 'Season Pass', 'Wild Hunt', 'Starlit Road',
]

export const NICKNAMES = [
  'nightowl', 'sasha_k', 'trophy_hunter', 'lena_plays', 'm1ke', 'pixel_fox', 'dark_mage', 'katya_gg',
  'retro_vlad', 'speedrun_ivan', 'coop_queen', 'grind_master',
]

export const REAL_NAMES = [
  'Алексей', 'Мария', 'Дмитрий', 'Елена', 'Иван', 'Ольга', 'Никита', 'Анна', 'Сергей', 'Катерина', 'Павел', 'Юлия',
]

export const CHAT_LINES = [
  'Привет! Ты уже прошёл новое дополнение?', 'Ещё нет, жду выходных.', 'Давай вечером в кооп?',
  'Я за, после девяти буду онлайн.', 'Там босс во второй главе просто зверь.', 'Посмотри гайд, там есть хитрость с щитом.',
  'Спасибо, помогло!', 'Кто с нами в пятницу?', 'Беру платину, осталось три трофея.', 'Поздравляю заранее :)',
  'Скинь ссылку на свой профиль.', 'Скоро распродажа, что будешь брать?', 'Наконец-то финал, было круто.',
]
