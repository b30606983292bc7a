<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN">
<context>
    <name>AudioPage</name>
    <message>
        <source>Radio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>Bluetooth audio</source>
        <translation>Âm thanh Bluetooth</translation>
    </message>
    <message>
        <source>iPod</source>
        <translation>iPod</translation>
    </message>
    <message>
        <source>App link</source>
        <translation>Liên kết ứng dụng</translation>
    </message>
    <message>
        <source>CarPlay music</source>
        <translation>Nhạc CarPlay</translation>
    </message>
    <message>
        <source>No source</source>
        <translation>Không có nguồn</translation>
    </message>
    <message>
        <source>Source %1</source>
        <translation>Nguồn %1</translation>
    </message>
    <message>
        <source>Now playing: %1</source>
        <translation>Đang phát: %1</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Bỏ tắt tiếng</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Tắt tiếng</translation>
    </message>
    <message>
        <source>Volume -</source>
        <translation>Âm lượng -</translation>
    </message>
    <message>
        <source>Volume +</source>
        <translation>Âm lượng +</translation>
    </message>
    <message>
        <source>Volume %1</source>
        <translation>Âm lượng %1</translation>
    </message>
    <message>
        <source>Notifications</source>
        <translation>Thông báo</translation>
    </message>
    <message>
        <source>%1 is not available</source>
        <translation>%1 không khả dụng</translation>
    </message>
</context>
<context>
    <name>HandwritePad</name>
    <message>
        <source>Next:</source>
        <translation>Tiếp theo:</translation>
    </message>
    <message>
        <source>Write one character here</source>
        <translation>Viết một ký tự ở đây</translation>
    </message>
    <message>
        <source>Rewrite</source>
        <translation>Viết lại</translation>
    </message>
    <message>
        <source>Recognise</source>
        <translation>Nhận dạng</translation>
    </message>
</context>
<context>
    <name>InputPage</name>
    <message>
        <source>Clear</source>
        <translation>Xóa hết</translation>
    </message>
    <message>
        <source>Next:</source>
        <translation>Tiếp theo:</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Tiếng Anh</translation>
    </message>
    <message>
        <source>Pinyin</source>
        <translation>Bính âm</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>Tiếng Việt</translation>
    </message>
    <message>
        <source>Handwriting</source>
        <translation>Viết tay</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Xóa</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Dấu cách</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Nhập</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>HMI demo</source>
        <translation>Bản trình diễn HMI</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Âm thanh</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Nhập liệu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Gestures: %1</source>
        <translation>Cử chỉ: %1</translation>
    </message>
    <message>
        <source>all</source>
        <translation>tất cả</translation>
    </message>
    <message>
        <source>none</source>
        <translation>không</translation>
    </message>
    <message>
        <source>some</source>
        <translation>một phần</translation>
    </message>
    <message>
        <source>Screen off</source>
        <translation>Màn hình tắt</translation>
    </message>
    <message>
        <source>Reverse camera</source>
        <translation>Camera lùi</translation>
    </message>
    <message>
        <source>Check the surroundings directly</source>
        <translation>Hãy quan sát trực tiếp xung quanh xe</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Cảnh báo</translation>
    </message>
    <message>
        <source>Do not operate the system while driving. Keep your eyes on the road.</source>
        <translation>Không thao tác hệ thống khi đang lái xe. Hãy tập trung quan sát đường.</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>Đồng ý</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>Tắt nguồn</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Chờ</translation>
    </message>
    <message>
        <source>Ignition off</source>
        <translation>Tắt máy</translation>
    </message>
    <message>
        <source>Supply voltage too high</source>
        <translation>Điện áp nguồn quá cao</translation>
    </message>
    <message>
        <source>Supply voltage too low</source>
        <translation>Điện áp nguồn quá thấp</translation>
    </message>
    <message>
        <source>System temperature too high</source>
        <translation>Nhiệt độ hệ thống quá cao</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>Vuốt sang trái</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>Vuốt sang phải</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>Vuốt lên</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>Vuốt xuống</translation>
    </message>
    <message>
        <source>Two fingers up</source>
        <translation>Hai ngón vuốt lên</translation>
    </message>
    <message>
        <source>Two fingers down</source>
        <translation>Hai ngón vuốt xuống</translation>
    </message>
    <message>
        <source>Screenshot requested</source>
        <translation>Đã yêu cầu chụp màn hình</translation>
    </message>
    <message>
        <source>Turned clockwise</source>
        <translation>Xoay theo chiều kim đồng hồ</translation>
    </message>
    <message>
        <source>Turned counter-clockwise</source>
        <translation>Xoay ngược chiều kim đồng hồ</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Bài trước</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Bài sau</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Điện thoại</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Giọng nói</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Empty</source>
        <translation>Trống</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Đa phương tiện</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Điện thoại</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Dẫn đường</translation>
    </message>
    <message>
        <source>Climate</source>
        <translation>Điều hòa</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Cài đặt</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Tin nhắn</translation>
    </message>
    <message>
        <source>Function %1</source>
        <translation>Chức năng %1</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Ngôn ngữ</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Giao diện</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Hiện tại</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Cổ điển</translation>
    </message>
    <message>
        <source>Favourites: pick a button, then a function</source>
        <translation>Mục ưa thích: chọn một nút, rồi chọn chức năng</translation>
    </message>
    <message>
        <source>Move left</source>
        <translation>Dời sang trái</translation>
    </message>
    <message>
        <source>Screen and gestures</source>
        <translation>Màn hình và cử chỉ</translation>
    </message>
    <message>
        <source>Screen off after %1 s</source>
        <translation>Tắt màn hình sau %1 giây</translation>
    </message>
    <message>
        <source>Screen always on</source>
        <translation>Màn hình luôn bật</translation>
    </message>
    <message>
        <source>Gestures off</source>
        <translation>Tắt cử chỉ</translation>
    </message>
    <message>
        <source>Gestures on</source>
        <translation>Bật cử chỉ</translation>
    </message>
    <message>
        <source>Status bar</source>
        <translation>Thanh trạng thái</translation>
    </message>
    <message>
        <source>Read message</source>
        <translation>Đã đọc tin nhắn</translation>
    </message>
    <message>
        <source>Show %1</source>
        <translation>Hiện %1</translation>
    </message>
    <message>
        <source>Hide %1</source>
        <translation>Ẩn %1</translation>
    </message>
</context>
<context>
    <name>SimPanel</name>
    <message>
        <source>Vehicle simulator</source>
        <translation>Trình mô phỏng xe</translation>
    </message>
    <message>
        <source>Connected: %1</source>
        <translation>Đã kết nối: %1</translation>
    </message>
    <message>
        <source>Socket: %1</source>
        <translation>Socket: %1</translation>
    </message>
    <message>
        <source>Steering-wheel keys</source>
        <translation>Phím trên vô lăng</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Tắt tiếng</translation>
    </message>
    <message>
        <source>Vol +</source>
        <translation>Âm lượng+</translation>
    </message>
    <message>
        <source>Vol -</source>
        <translation>Âm lượng-</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Chế độ</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>Trước</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Sau</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Gọi</translation>
    </message>
    <message>
        <source>Voice</source>
        <translation>Giọng nói</translation>
    </message>
    <message>
        <source>Hold Vol +</source>
        <translation>Giữ Âm lượng+</translation>
    </message>
    <message>
        <source>Panel keys and encoder</source>
        <translation>Phím bảng điều khiển và núm xoay</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Nguồn</translation>
    </message>
    <message>
        <source>Power off</source>
        <translation>Tắt nguồn</translation>
    </message>
    <message>
        <source>Power on</source>
        <translation>Bật nguồn</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>Chờ</translation>
    </message>
    <message>
        <source>Ignition off</source>
        <translation>Tắt máy</translation>
    </message>
    <message>
        <source>Sleep-out</source>
        <translation>Thức dậy</translation>
    </message>
    <message>
        <source>Voltage normal</source>
        <translation>Điện áp bình thường</translation>
    </message>
    <message>
        <source>Voltage high</source>
        <translation>Điện áp cao</translation>
    </message>
    <message>
        <source>Voltage low</source>
        <translation>Điện áp thấp</translation>
    </message>
    <message>
        <source>Vehicle</source>
        <translation>Xe</translation>
    </message>
    <message>
        <source>Reverse gear</source>
        <translation>Số lùi</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Số tiến</translation>
    </message>
    <message>
        <source>Overheat</source>
        <translation>Quá nhiệt</translation>
    </message>
    <message>
        <source>Cooled</source>
        <translation>Đã nguội</translation>
    </message>
    <message>
        <source>Opening end</source>
        <translation>Kết thúc hoạt ảnh mở đầu</translation>
    </message>
    <message>
        <source>Gestures</source>
        <translation>Cử chỉ</translation>
    </message>
    <message>
        <source>Swipe left</source>
        <translation>Vuốt sang trái</translation>
    </message>
    <message>
        <source>Swipe right</source>
        <translation>Vuốt sang phải</translation>
    </message>
    <message>
        <source>Swipe up</source>
        <translation>Vuốt lên</translation>
    </message>
    <message>
        <source>Swipe down</source>
        <translation>Vuốt xuống</translation>
    </message>
    <message>
        <source>Two fingers up</source>
        <translation>Hai ngón vuốt lên</translation>
    </message>
    <message>
        <source>Two fingers down</source>
        <translation>Hai ngón vuốt xuống</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>Lệnh</translation>
    </message>
    <message>
        <source>Answers appear here</source>
        <translation>Phản hồi hiển thị ở đây</translation>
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
        <translation>Tín hiệu %1</translation>
    </message>
    <message>
        <source>Battery %1</source>
        <translation>Pin %1</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>Đã tắt tiếng</translation>
    </message>
    <message>
        <source>Messages: %1</source>
        <translation>Tin nhắn: %1</translation>
    </message>
    <message>
        <source>Outside %1 °C</source>
        <translation>Ngoài trời %1 °C</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Tiếng Việt</translation>
    </message>
</context>
<context>
    <name>VolumeBar</name>
    <message>
        <source>Muted</source>
        <translation>Đã tắt tiếng</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Âm lượng</translation>
    </message>
</context>
</TS>
