#!/usr/bin/env python3
# Writes the demo HMI's texts into the translation sources systemCtrl/translations/*.ts: one
# <context> block per QML file of desktop/host/qml, replacing an earlier block of that context.
# The other contexts of those files are left as they are. Run after a text of the demo changed:
#   lupdate -silent desktop/host/qml/*.qml -ts /tmp/hmi-demo.ts
#   desktop/host/translate-demo.py /tmp/hmi-demo.ts
import re
import sys
import xml.etree.ElementTree as ET

# source text: (Chinese, Vietnamese, Russian)
T = {
    'Radio': ('收音机', 'Radio', 'Радио'),
    'USB': ('USB', 'USB', 'USB'),
    'Bluetooth audio': ('蓝牙音频', 'Âm thanh Bluetooth', 'Bluetooth-аудио'),
    'iPod': ('iPod', 'iPod', 'iPod'),
    'App link': ('应用互联', 'Liên kết ứng dụng', 'Связь с приложением'),
    'CarPlay music': ('CarPlay 音乐', 'Nhạc CarPlay', 'Музыка CarPlay'),
    'No source': ('无音源', 'Không có nguồn', 'Нет источника'),
    'Source %1': ('音源 %1', 'Nguồn %1', 'Источник %1'),
    'Now playing: %1': ('正在播放：%1', 'Đang phát: %1', 'Сейчас играет: %1'),
    'Unmute': ('取消静音', 'Bỏ tắt tiếng', 'Включить звук'),
    'Mute': ('静音', 'Tắt tiếng', 'Без звука'),
    'Volume -': ('音量 -', 'Âm lượng -', 'Громкость -'),
    'Volume +': ('音量 +', 'Âm lượng +', 'Громкость +'),
    'Volume %1': ('音量 %1', 'Âm lượng %1', 'Громкость %1'),
    'Notifications': ('通知', 'Thông báo', 'Уведомления'),
    'Next:': ('联想：', 'Tiếp theo:', 'Далее:'),
    'Write one character here': ('请在此书写一个字', 'Viết một ký tự ở đây', 'Напишите здесь один знак'),
    'Rewrite': ('重写', 'Viết lại', 'Стереть'),
    'Recognise': ('识别', 'Nhận dạng', 'Распознать'),
    'Clear': ('清空', 'Xóa hết', 'Очистить'),
    'Pinyin': ('拼音', 'Bính âm', 'Пиньинь'),
    'Vietnamese': ('越南语', 'Tiếng Việt', 'Вьетнамский'),
    'Handwriting': ('手写', 'Viết tay', 'Рукописный ввод'),
    'Delete': ('删除', 'Xóa', 'Удалить'),
    'Space': ('空格', 'Dấu cách', 'Пробел'),
    'Enter': ('确定', 'Nhập', 'Ввод'),
    'HMI demo': ('HMI 演示', 'Bản trình diễn HMI', 'Демонстрация HMI'),
    'Audio': ('音频', 'Âm thanh', 'Аудио'),
    'Input': ('输入', 'Nhập liệu', 'Ввод текста'),
    'Settings': ('设置', 'Cài đặt', 'Настройки'),
    'Gestures: %1': ('手势：%1', 'Cử chỉ: %1', 'Жесты: %1'),
    'all': ('全部', 'tất cả', 'все'),
    'none': ('无', 'không', 'нет'),
    'some': ('部分', 'một phần', 'часть'),
    'Screen off': ('屏幕已关闭', 'Màn hình tắt', 'Экран выключен'),
    'Reverse camera': ('倒车影像', 'Camera lùi', 'Камера заднего вида'),
    'Check the surroundings directly': ('请直接确认车辆周围情况', 'Hãy quan sát trực tiếp xung quanh xe',
                                        'Осмотрите пространство вокруг автомобиля'),
    'Warning': ('警告', 'Cảnh báo', 'Предупреждение'),
    'Do not operate the system while driving. Keep your eyes on the road.': (
        '行驶中请勿操作本系统，请注视道路。',
        'Không thao tác hệ thống khi đang lái xe. Hãy tập trung quan sát đường.',
        'Не управляйте системой во время движения. Следите за дорогой.'),
    'Agree': ('同意', 'Đồng ý', 'Согласен'),
    'Power off': ('电源关闭', 'Tắt nguồn', 'Питание выключено'),
    'Standby': ('待机', 'Chờ', 'Режим ожидания'),
    'Ignition off': ('点火关闭', 'Tắt máy', 'Зажигание выключено'),
    'Supply voltage too high': ('电源电压过高', 'Điện áp nguồn quá cao', 'Напряжение питания слишком высокое'),
    'Supply voltage too low': ('电源电压过低', 'Điện áp nguồn quá thấp', 'Напряжение питания слишком низкое'),
    'System temperature too high': ('系统温度过高', 'Nhiệt độ hệ thống quá cao', 'Температура системы слишком высокая'),
    'Swipe left': ('向左滑动', 'Vuốt sang trái', 'Смахивание влево'),
    'Swipe right': ('向右滑动', 'Vuốt sang phải', 'Смахивание вправо'),
    'Swipe up': ('向上滑动', 'Vuốt lên', 'Смахивание вверх'),
    'Swipe down': ('向下滑动', 'Vuốt xuống', 'Смахивание вниз'),
    'Screenshot requested': ('已请求截图', 'Đã yêu cầu chụp màn hình', 'Запрошен снимок экрана'),
    'Two fingers up': ('双指上滑', 'Hai ngón vuốt lên', 'Двумя пальцами вверх'),
    'Two fingers down': ('双指下滑', 'Hai ngón vuốt xuống', 'Двумя пальцами вниз'),
    'Turned clockwise': ('顺时针旋转', 'Xoay theo chiều kim đồng hồ', 'Поворот по часовой стрелке'),
    'Turned counter-clockwise': ('逆时针旋转', 'Xoay ngược chiều kim đồng hồ', 'Поворот против часовой стрелки'),
    'Previous': ('上一曲', 'Bài trước', 'Предыдущий'),
    'Next': ('下一曲', 'Bài sau', 'Следующий'),
    'Phone': ('电话', 'Điện thoại', 'Телефон'),
    'Voice': ('语音', 'Giọng nói', 'Голос'),
    'Empty': ('空', 'Trống', 'Пусто'),
    'Media': ('媒体', 'Đa phương tiện', 'Медиа'),
    'Navigation': ('导航', 'Dẫn đường', 'Навигация'),
    'Climate': ('空调', 'Điều hòa', 'Климат'),
    'Camera': ('摄像头', 'Camera', 'Камера'),
    'Messages': ('消息', 'Tin nhắn', 'Сообщения'),
    'Function %1': ('功能 %1', 'Chức năng %1', 'Функция %1'),
    'Language': ('语言', 'Ngôn ngữ', 'Язык'),
    'Theme': ('主题', 'Giao diện', 'Тема'),
    'Current': ('当前', 'Hiện tại', 'Текущая'),
    'Classic': ('经典', 'Cổ điển', 'Классическая'),
    'Favourites: pick a button, then a function': ('收藏：先选按钮，再选功能',
                                                   'Mục ưa thích: chọn một nút, rồi chọn chức năng',
                                                   'Избранное: выберите кнопку, затем функцию'),
    'Move left': ('左移', 'Dời sang trái', 'Сдвинуть влево'),
    'Screen and gestures': ('屏幕与手势', 'Màn hình và cử chỉ', 'Экран и жесты'),
    'Screen off after %1 s': ('%1 秒后关闭屏幕', 'Tắt màn hình sau %1 giây', 'Выключать экран через %1 с'),
    'Screen always on': ('屏幕常亮', 'Màn hình luôn bật', 'Экран всегда включён'),
    'Gestures off': ('关闭手势', 'Tắt cử chỉ', 'Жесты выключены'),
    'Gestures on': ('开启手势', 'Bật cử chỉ', 'Жесты включены'),
    'Status bar': ('状态栏', 'Thanh trạng thái', 'Строка состояния'),
    'Read message': ('已读消息', 'Đã đọc tin nhắn', 'Прочитать сообщение'),
    'Vehicle simulator': ('车辆模拟器', 'Trình mô phỏng xe', 'Симулятор автомобиля'),
    'Connected: %1': ('已连接：%1', 'Đã kết nối: %1', 'Подключено: %1'),
    'Socket: %1': ('套接字：%1', 'Socket: %1', 'Сокет: %1'),
    'Steering-wheel keys': ('方向盘按键', 'Phím trên vô lăng', 'Кнопки на руле'),
    'Vol +': ('音量+', 'Âm lượng+', 'Громк.+'),
    'Vol -': ('音量-', 'Âm lượng-', 'Громк.-'),
    'Mode': ('模式', 'Chế độ', 'Режим'),
    'Dial': ('拨号', 'Gọi', 'Вызов'),
    'Hold Vol +': ('长按音量+', 'Giữ Âm lượng+', 'Удерживать Громк.+'),
    'Panel keys and encoder': ('面板按键与旋钮', 'Phím bảng điều khiển và núm xoay', 'Кнопки панели и энкодер'),
    'Power': ('电源', 'Nguồn', 'Питание'),
    'Power on': ('电源开启', 'Bật nguồn', 'Питание включено'),
    'Sleep-out': ('唤醒', 'Thức dậy', 'Выход из сна'),
    'Voltage normal': ('电压正常', 'Điện áp bình thường', 'Напряжение в норме'),
    'Voltage high': ('电压过高', 'Điện áp cao', 'Напряжение высокое'),
    'Voltage low': ('电压过低', 'Điện áp thấp', 'Напряжение низкое'),
    'Vehicle': ('车辆', 'Xe', 'Автомобиль'),
    'Reverse gear': ('倒挡', 'Số lùi', 'Задний ход'),
    'Drive': ('前进挡', 'Số tiến', 'Движение вперёд'),
    'Overheat': ('过热', 'Quá nhiệt', 'Перегрев'),
    'Cooled': ('已冷却', 'Đã nguội', 'Остыло'),
    'Opening end': ('开机动画结束', 'Kết thúc hoạt ảnh mở đầu', 'Конец заставки'),
    'Gestures': ('手势', 'Cử chỉ', 'Жесты'),
    'Command': ('命令', 'Lệnh', 'Команда'),
    'Answers appear here': ('应答显示在此处', 'Phản hồi hiển thị ở đây', 'Ответы появляются здесь'),
    'BT': ('蓝牙', 'BT', 'BT'),
    'Signal %1': ('信号 %1', 'Tín hiệu %1', 'Сигнал %1'),
    'Battery %1': ('电量 %1', 'Pin %1', 'Батарея %1'),
    'Muted': ('已静音', 'Đã tắt tiếng', 'Звук выключен'),
    'Messages: %1': ('消息：%1', 'Tin nhắn: %1', 'Сообщения: %1'),
    'Outside %1 °C': ('车外 %1 °C', 'Ngoài trời %1 °C', 'Снаружи %1 °C'),
    'Volume': ('音量', 'Âm lượng', 'Громкость'),
    'English': ('英文', 'Tiếng Anh', 'Английский'),
}
# Texts whose meaning depends on the file: the status bar names the language being shown.
OVERRIDE = {
    ('StatusBar', 'English'): ('中文', 'Tiếng Việt', 'Русский'),
    ('SimPanel', 'Previous'): ('上一个', 'Trước', 'Назад'),
    ('SimPanel', 'Next'): ('下一个', 'Sau', 'Вперёд'),
}
LANGUAGES = (('zh_CN', 0), ('vi_VN', 1), ('ru_RU', 2))


def escape(text):
    return text.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def main(extracted, folder):
    contexts = ET.parse(extracted).getroot().findall('context')
    missing = []
    for lang, column in LANGUAGES:
        path = '%s/%s.ts' % (folder, lang)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        blocks = []
        for context in contexts:
            name = context.find('name').text
            text = re.sub(r'<context>\s*<name>%s</name>.*?</context>\n' % re.escape(name), '', text, flags=re.S)
            messages = []
            for message in context.findall('message'):
                source = message.find('source').text
                row = OVERRIDE.get((name, source)) or T.get(source)
                if row is None:
                    missing.append('%s: %s' % (name, source))
                    continue
                messages.append('    <message>\n        <source>%s</source>\n        <translation>%s</translation>\n'
                                '    </message>\n' % (escape(source), escape(row[column])))
            blocks.append('<context>\n    <name>%s</name>\n%s</context>\n' % (name, ''.join(messages)))
        text = text.replace('</TS>', ''.join(blocks) + '</TS>')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
    if missing:
        sys.exit('no translation for: ' + '; '.join(sorted(set(missing))))


if __name__ == '__main__':
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: translate-demo.py EXTRACTED.ts [TRANSLATIONS_FOLDER]')
    main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else 'systemCtrl/translations')
