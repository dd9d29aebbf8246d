// The nine taxonomy lists, each a read-only browser of one kind of reference data.
import type { MetaColumn } from '../components/AdminMetaList.vue'

export interface TaxonomyList {
  route: string
  section: string
  title: string
  description: string
  endpoint: string
  columns: MetaColumn[]
  searchPlaceholder: string
  communityFilters: boolean
  /** A cell of the page's own: the Russian title with its tag badges, or a picture before the name. */
  cell: 'tag' | 'picture' | null
}

const bilingual: MetaColumn[] = [
  { field: 'title_rus', header: 'RUS' },
  { field: 'title_en', header: 'EN' },
]

export const TAXONOMY_LISTS: readonly TaxonomyList[] = [
  {
    route: 'user-admin-genres',
    section: 'Жанры',
    title: 'Жанры',
    description: 'Genre — иерархия, community-теги',
    endpoint: 'genres/',
    columns: [...bilingual, { field: 'parent_title', header: 'Родитель' }],
    searchPlaceholder: 'Поиск по названию (рус/eng)',
    communityFilters: true,
    cell: 'tag',
  },
  {
    route: 'user-admin-themes',
    section: 'Темы',
    title: 'Темы',
    description: 'Theme — тематика игр',
    endpoint: 'themes/',
    columns: bilingual,
    searchPlaceholder: 'Поиск по названию (рус/eng)',
    communityFilters: true,
    cell: 'tag',
  },
  {
    route: 'user-admin-visual-styles',
    section: 'Визуальные стили',
    title: 'Визуальные стили',
    description: 'VisualStyle — пиксель-арт, реализм, стилизация',
    endpoint: 'visual-styles/',
    columns: bilingual,
    searchPlaceholder: 'Поиск',
    communityFilters: true,
    cell: 'tag',
  },
  {
    route: 'user-admin-perspectives',
    section: 'Перспективы',
    title: 'Перспективы',
    description: 'PlayerPerspective — от первого/третьего лица, top-down и т.п.',
    endpoint: 'perspectives/',
    columns: bilingual,
    searchPlaceholder: 'Поиск по названию',
    communityFilters: false,
    cell: null,
  },
  {
    route: 'user-admin-keywords',
    section: 'Ключевые слова',
    title: 'Ключевые слова',
    description: 'Keyword — теги от IGDB',
    endpoint: 'keywords/',
    columns: bilingual,
    searchPlaceholder: 'Поиск',
    communityFilters: false,
    cell: null,
  },
  {
    route: 'user-admin-franchises',
    section: 'Франшизы',
    title: 'Франшизы',
    description: 'Franchise — Mario, Star Wars, Final Fantasy и т.п.',
    endpoint: 'franchises/',
    columns: [{ field: 'title', header: 'Название' }],
    searchPlaceholder: 'Поиск',
    communityFilters: false,
    cell: null,
  },
  {
    route: 'user-admin-series',
    section: 'Серии игр',
    title: 'Серии игр',
    description: 'GameSeries — последовательность связанных игр',
    endpoint: 'game-series/',
    columns: [{ field: 'title', header: 'Название' }],
    searchPlaceholder: 'Поиск',
    communityFilters: false,
    cell: null,
  },
  {
    route: 'user-admin-engines',
    section: 'Игровые движки',
    title: 'Игровые движки',
    description: 'GameEngine — Unreal, Unity, RE Engine и т.п.',
    endpoint: 'engines/',
    columns: [{ field: 'name', header: 'Название' }],
    searchPlaceholder: 'Поиск',
    communityFilters: false,
    cell: 'picture',
  },
  {
    route: 'user-admin-developers',
    section: 'Разработчики',
    title: 'Разработчики и издатели',
    description: 'GameDeveloper — компании, разрабатывающие и издающие игры',
    endpoint: 'developers/',
    columns: [{ field: 'name', header: 'Название' }],
    searchPlaceholder: 'Поиск по имени',
    communityFilters: false,
    cell: 'picture',
  },
]

export function taxonomyList(route: unknown): TaxonomyList | null {
  return TAXONOMY_LISTS.find((t) => t.route === route) ?? null
}
