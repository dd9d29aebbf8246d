// How each rating reads on the progress page of a finished game.
import { RATINGS } from '@/library'

export interface RatingText {
  value: string
  heading: string
  color: string
  icon: string
  lines: string[]
}

const TEXTS: Record<string, Omit<RatingText, 'value' | 'icon'>> = {
  rating_not_set: {
    heading: 'Не оценено',
    color: '#989aff',
    lines: [
      'Ты не успел(-а) оценить игру или принципиально этого не сделал(-а).',
      'Подходит, если хочешь воздержаться от оценки или не путать авто-скрипты.',
    ],
  },
  rating_bad: {
    heading: 'Плохо',
    color: '#dd4b4b',
    lines: ['В основном прохождение вызвало негатив. Еле дотянул(-а) до конца.', 'Ничего хорошего в игре нет, и советовать её не буду никому!'],
  },
  rating_ok: {
    heading: 'Ну окей',
    color: '#408ae5',
    lines: ['Прошёл и прошёл, мог и не играть. Поиграл, да забыл. Игра на разок.', 'Ничего нового игра не дала, но и негатива в основном нет.'],
  },
  rating_good: {
    heading: 'Хорошо',
    color: '#20ad0f',
    lines: [
      'Игра не шедевр, но и не проходняк. Твёрдый середнячок',
      'Хорошая игра со своей "фишкой", механикой или игра, которую приятно пройти',
      'Могу рекомендовать игру как минимум любителям жанра к ознакомлению',
    ],
  },
  rating_great: {
    heading: 'Отлично',
    color: '#137213',
    lines: [
      'Отличная игра, которая оставила для меня много положительных эмоций и воспоминаний.',
      'Игра с высоким рейтингом в жанре, которую не стыдно рекомендовать в первую очередь.',
      'Уверен, любителям жанра или видеоигр точно зайдёт.',
    ],
  },
  rating_top: {
    heading: 'Мой ТОП',
    color: '#edc801',
    lines: [
      'Самая лучшая и любимая игра на мой взгляд.',
      'Игра, оставившая прекрасные эмоции, ощущения и опыт после прохождения.',
      'Эта игра отличается от ввсех из моей коллекции - Высший балл.',
    ],
  },
}

export const RATING_TEXTS: RatingText[] = RATINGS.map((r) => ({ value: r.value, icon: r.icon, ...TEXTS[r.value] }))

export function ratingText(value: string): RatingText {
  return RATING_TEXTS.find((r) => r.value === value) ?? RATING_TEXTS[0]
}
