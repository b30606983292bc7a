<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AudioPage</name>
    <message>
        <source>Radio</source>
        <translation>Радио</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Bluetooth audio</source>
        <translation>Bluetooth-аудио</translation>
    </message>
    <message>
        <source>iPod</source>
        <translation>iPod</translation>
    </message>
    <message>
        <source>App link</source>
        <translation>Связь с приложением</translation>
    </message>
    <message>
        <source>CarPlay music</source>
        <translation>Музыка CarPlay</translation>
    </message>
    <message>
        <source>No source</source>
        <translation>Нет источника</translation>
    </message>
    <message>
        <source>Source %1</source>
        <translation>Источник %1</translation>
    </message>
    <message>
        <source>Now playing: %1</source>
        <translation>Сейчас играет: %1</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Включить звук</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>Volume -</source>
        <translation>Громкость -</translation>
    </message>
    <message>
        <source>Volume +</source>
        <translation>Громкость +</translation>
    </message>
    <message>
        <source>Volume %1</source>
        <translation>Громкость %1</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Уведомления</translation>
    </message>
    <message>
        <source>%1 is not available</source>
        <translation>%1 недоступен</translation>
    </message>
</context>
<context>
    <name>HandwritePad</name>
    <message>
        <source>Next:</source>
        <translation>Далее:</translation>
    </message>
    <message>
        <source>Write one character here</source>
        <translation>Напишите здесь один знак</translation>
    </message>
    <message>
        <source>Rewrite</source>
        <translation>Стереть</translation>
    </message>
    <message>
        <source>Recognise</source>
        <translation>Распознать</translation>
    </message>
</context>
<context>
    <name>InputPage</name>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Next:</source>
        <translation>Далее:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Pinyin</source>
        <translation>Пиньинь</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>Вьетнамский</translation>
    </message>
    <message>
        <source>Handwriting</source>
        <translation>Рукописный ввод</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Пробел</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Ввод</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>HMI demo</source>
        <translation>Демонстрация HMI</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ввод текста</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Gestures: %1</source>
        <translation>Жесты: %1</translation>
    </message>
    <message>
        <source>all</source>
        <translation>все</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>some</source>
        <translation>часть</translation>
    </message>
    <message>
        <source>Screen off</source>
        <translation>Экран выключен</translation>
    </message>
    <message>
        <source>Reverse camera</source>
        <translation>Камера заднего вида</translation>
    </message>
    <message>
        <source>Check the surroundings directly</source>
        <translation>Осмотрите пространство вокруг автомобиля</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Do not operate the system while driving. Keep your eyes on the road.</source>
        <translation>Не управляйте системой во время движения. Следите за дорогой.</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Согласен</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>Питание выключено</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Режим ожидания</translation>
    </message>
    <message>
        <source>Ignition off</source>
        <translation>Зажигание выключено</translation>
    </message>
    <message>
        <source>Supply voltage too high</source>
        <translation>Напряжение питания слишком высокое</translation>
    </message>
    <message>
        <source>Supply voltage too low</source>
        <translation>Напряжение питания слишком низкое</translation>
    </message>
    <message>
        <source>System temperature too high</source>
        <translation>Температура системы слишком высокая</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>Смахивание влево</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>Смахивание вправо</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>Смахивание вверх</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>Смахивание вниз</translation>
    </message>
    <message>
        <source>Two fingers up</source>
        <translation>Двумя пальцами вверх</translation>
    </message>
    <message>
        <source>Two fingers down</source>
        <translation>Двумя пальцами вниз</translation>
    </message>
    <message>
        <source>Screenshot requested</source>
        <translation>Запрошен снимок экрана</translation>
    </message>
    <message>
        <source>Turned clockwise</source>
        <translation>Поворот по часовой стрелке</translation>
    </message>
    <message>
        <source>Turned counter-clockwise</source>
        <translation>Поворот против часовой стрелки</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Предыдущий</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Следующий</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Телефон</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Голос</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Empty</source>
        <translation>Пусто</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>Радио</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Медиа</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Телефон</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Навигация</translation>
    </message>
    <message>
        <source>Climate</source>
        <translation>Климат</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Сообщения</translation>
    </message>
    <message>
        <source>Function %1</source>
        <translation>Функция %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Текущая</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Классическая</translation>
    </message>
    <message>
        <source>Favourites: pick a button, then a function</source>
        <translation>Избранное: выберите кнопку, затем функцию</translation>
    </message>
    <message>
        <source>Move left</source>
        <translation>Сдвинуть влево</translation>
    </message>
    <message>
        <source>Screen and gestures</source>
        <translation>Экран и жесты</translation>
    </message>
    <message>
        <source>Screen off after %1 s</source>
        <translation>Выключать экран через %1 с</translation>
    </message>
    <message>
        <source>Screen always on</source>
        <translation>Экран всегда включён</translation>
    </message>
    <message>
        <source>Gestures off</source>
        <translation>Жесты выключены</translation>
    </message>
    <message>
        <source>Gestures on</source>
        <translation>Жесты включены</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Строка состояния</translation>
    </message>
    <message>
        <source>Read message</source>
        <translation>Прочитать сообщение</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>Показать: %1</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>Скрыть: %1</translation>
    </message>
</context>
<context>
    <name>SimPanel</name>
    <message>
        <source>Vehicle simulator</source>
        <translation>Симулятор автомобиля</translation>
    </message>
    <message>
        <source>Connected: %1</source>
        <translation>Подключено: %1</translation>
    </message>
    <message>
        <source>Socket: %1</source>
        <translation>Сокет: %1</translation>
    </message>
    <message>
        <source>Steering-wheel keys</source>
        <translation>Кнопки на руле</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>Vol +</source>
        <translation>Громк.+</translation>
    </message>
    <message>
        <source>Vol -</source>
        <translation>Громк.-</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Вызов</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Голос</translation>
    </message>
    <message>
        <source>Hold Vol +</source>
        <translation>Удерживать Громк.+</translation>
    </message>
    <message>
        <source>Panel keys and encoder</source>
        <translation>Кнопки панели и энкодер</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Питание</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>Питание выключено</translation>
    </message>
    <message>
        <source>Power on</source>
        <translation>Питание включено</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Режим ожидания</translation>
    </message>
    <message>
        <source>Ignition off</source>
        <translation>Зажигание выключено</translation>
    </message>
    <message>
        <source>Sleep-out</source>
        <translation>Выход из сна</translation>
    </message>
    <message>
        <source>Voltage normal</source>
        <translation>Напряжение в норме</translation>
    </message>
    <message>
        <source>Voltage high</source>
        <translation>Напряжение высокое</translation>
    </message>
    <message>
        <source>Voltage low</source>
        <translation>Напряжение низкое</translation>
    </message>
    <message>
        <source>Vehicle</source>
        <translation>Автомобиль</translation>
    </message>
    <message>
        <source>Reverse gear</source>
        <translation>Задний ход</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Движение вперёд</translation>
    </message>
    <message>
        <source>Overheat</source>
        <translation>Перегрев</translation>
    </message>
    <message>
        <source>Cooled</source>
        <translation>Остыло</translation>
    </message>
    <message>
        <source>Opening end</source>
        <translation>Конец заставки</translation>
    </message>
    <message>
        <source>Gestures</source>
        <translation>Жесты</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>Смахивание влево</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>Смахивание вправо</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>Смахивание вверх</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>Смахивание вниз</translation>
    </message>
    <message>
        <source>Two fingers up</source>
        <translation>Двумя пальцами вверх</translation>
    </message>
    <message>
        <source>Two fingers down</source>
        <translation>Двумя пальцами вниз</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Команда</translation>
    </message>
    <message>
        <source>Answers appear here</source>
        <translation>Ответы появляются здесь</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>BT</source>
        <translation>BT</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Signal %1</source>
        <translation>Сигнал %1</translation>
    </message>
    <message>
        <source>Battery %1</source>
        <translation>Батарея %1</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>Звук выключен</translation>
    </message>
    <message>
        <source>Messages: %1</source>
        <translation>Сообщения: %1</translation>
    </message>
    <message>
        <source>Outside %1 °C</source>
        <translation>Снаружи %1 °C</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Русский</translation>
    </message>
</context>
<context>
    <name>VolumeBar</name>
    <message>
        <source>Muted</source>
        <translation>Звук выключен</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
</context>
</TS>
